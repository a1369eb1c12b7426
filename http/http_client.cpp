#include "http/http_client.h"

#include <QUrl>

#include <curl/curl.h>

#include <mutex>


namespace {

constexpr long connect_timeout_seconds = 30;
// An answer that delivers less than one byte a second for this long is dropped.
constexpr long stall_seconds = 60;

void initialise_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TRANSFER {
    CURL* curl = nullptr;
    const std::function<bool(const char*, qsizetype)>* sink = nullptr;
    qint64 max_bytes = 0;
    QByteArray body;
    qint64 received = 0;
    bool bad_status = false;
    bool too_large = false;
    bool refused = false;
};

bool is_success_status(long status) { return status >= 200 && status < 300; }

size_t on_block(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<TRANSFER*>(context);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
    if (!is_success_status(status)) {
        // The body of an error answer is not the resource asked for.
        transfer.bad_status = true;
        return 0;
    }
    if (transfer.received + static_cast<qint64>(bytes) > transfer.max_bytes) {
        transfer.too_large = true;
        return 0;
    }
    transfer.received += static_cast<qint64>(bytes);
    if (transfer.sink != nullptr && *transfer.sink) {
        if (!(*transfer.sink)(data, static_cast<qsizetype>(bytes))) {
            transfer.refused = true;
            return 0;
        }
    } else {
        transfer.body.append(data, static_cast<qsizetype>(bytes));
    }
    return bytes;
}

bool is_connection_failure(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_LOGIN_DENIED: return true;
        default: return false;
    }
}

}  // namespace

bool is_http_address(const QString& name) {
    return name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString address_for_display(const QString& address) {
    const qsizetype scheme_end = address.indexOf(QLatin1String("://"));
    if (scheme_end < 0) return address;
    const qsizetype authority_start = scheme_end + 3;
    // Any "@" may be the one that ends the user part: a password may hold
    // "/", "?", "#" and "@" unescaped, and the text after an "@" inside a
    // password can look like a host followed by a path as well as the text
    // after the real one. So everything up to the last "@" is hidden, even
    // when that "@" stands in the path.
    const qsizetype user_end = address.lastIndexOf(QLatin1Char('@'));
    if (user_end < authority_start) return address;
    return address.left(authority_start) + address.mid(user_end + 1);
}

HTTP_REQUEST::HTTP_REQUEST(QString address) : address_(std::move(address)) {}

void HTTP_REQUEST::set_body(QByteArray body, QString content_type) {
    post_ = true;
    body_ = std::move(body);
    content_type_ = std::move(content_type);
}

HTTP_RESULT HTTP_REQUEST::perform() const {
    HTTP_RESULT result;
    if (!is_http_address(address_)) {
        result.outcome = HTTP_RESULT::OUTCOME::not_opened;
        return result;
    }
    const QUrl url(address_, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) {
        result.outcome = HTTP_RESULT::OUTCOME::not_opened;
        return result;
    }

    initialise_curl_once();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.outcome = HTTP_RESULT::OUTCOME::not_opened;
        return result;
    }

    TRANSFER transfer;
    transfer.curl = curl;
    transfer.sink = &sink_;
    transfer.max_bytes = max_bytes_;

    const QByteArray encoded = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connect_timeout_seconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stall_seconds);
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_block);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    curl_slist* headers = nullptr;
    QByteArray content_type_header;
    if (post_) {
        content_type_header = "Content-Type: " + content_type_.toUtf8();
        headers = curl_slist_append(headers, content_type_header.constData());
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body_.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    result.received = transfer.received;
    result.body = std::move(transfer.body);
    using OUTCOME = HTTP_RESULT::OUTCOME;
    if (transfer.bad_status)
        result.outcome = OUTCOME::not_started;
    else if (transfer.too_large)
        result.outcome = OUTCOME::too_large;
    else if (transfer.refused)
        result.outcome = OUTCOME::refused_data;
    else if (code == CURLE_OK)
        result.outcome = !is_success_status(result.status) ? OUTCOME::not_started
                         : transfer.received == 0          ? OUTCOME::no_data
                                                           : OUTCOME::done;
    else if (is_connection_failure(code))
        result.outcome = OUTCOME::not_opened;
    else if (code == CURLE_PARTIAL_FILE || transfer.received > 0)
        result.outcome = OUTCOME::cut_off;
    else
        result.outcome = OUTCOME::not_started;
    return result;
}

QString http_failure_message(const QString& address, const HTTP_RESULT& result) {
    const QString shown = address_for_display(address);
    using OUTCOME = HTTP_RESULT::OUTCOME;
    switch (result.outcome) {
        case OUTCOME::done: return QString();
        case OUTCOME::not_opened:
            return shown + QStringLiteral(" could not open! (no connection to the server could be made)");
        case OUTCOME::not_started:
            if (result.status >= 300 && result.status < 400)
                return shown +
                       QStringLiteral(" could not initiate transfer! (HTTP status %1: the server sends to another "
                                      "address, and redirects are not followed)")
                           .arg(result.status);
            if (result.status != 0 && !is_success_status(result.status))
                return shown + QStringLiteral(" could not initiate transfer! (HTTP status %1)").arg(result.status);
            return shown + QStringLiteral(" could not initiate transfer!");
        case OUTCOME::no_data: return shown + QStringLiteral(" had no data");
        case OUTCOME::cut_off: return shown + QStringLiteral(" sent an incomplete answer!");
        case OUTCOME::too_large: return shown + QStringLiteral(" sent an answer larger than the limit!");
        case OUTCOME::refused_data: return shown + QStringLiteral(" could not be stored!");
    }
    return QString();
}
