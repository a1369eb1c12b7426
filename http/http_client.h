#pragma once

#include <QByteArray>
#include <QString>

#include <functional>


// A name is an address when it starts with "http://" or "https://" (in any
// case); every other name is a local file, whatever it contains.
bool is_http_address(const QString& name);

// The address as it may be shown or logged: without the user name and
// password it may carry ("http://user:secret@host/x" gives "http://host/x").
// Everything between "://" and the last "@" is left out, wherever that "@"
// stands: nothing of a password is ever shown, whatever signs it holds.
QString address_for_display(const QString& address);

// How one HTTP exchange ended.
struct HTTP_RESULT {
    enum class OUTCOME {
        done,  // a 2xx answer with a body, read whole
        not_opened,  // no connection (bad address, unknown host, refused, TLS)
        not_started,  // the request or the answer's header failed, or a non-2xx status
        no_data,  // a 2xx answer without a body
        cut_off,  // the answer ended before its announced length, or broke off
        too_large,  // the answer passed the size limit
        refused_data,  // the block sink refused a block
    };

    OUTCOME outcome = OUTCOME::not_opened;
    // The answer's status; 0 when none came.
    long status = 0;
    // The body, when no block sink took it.
    QByteArray body;
    qint64 received = 0;

    bool ok() const { return outcome == OUTCOME::done; }
};

// One HTTP/1.0 request to an "http://" or "https://" address: a GET, or a
// POST once a body is set. A user name and password in the address are sent
// as Basic authorisation. Redirects are not followed. The answer is read to
// its end, block by block, up to a size limit.
class HTTP_REQUEST {
public:
    static constexpr qint64 default_max_bytes = 64LL * 1024 * 1024;

    explicit HTTP_REQUEST(QString address);

    const QString& address() const { return address_; }

    // Makes the request a POST that carries the body under the content type;
    // its Content-Length is the body's length in bytes.
    void set_body(QByteArray body, QString content_type);
    void set_max_bytes(qint64 max_bytes) { max_bytes_ = max_bytes; }
    // Takes each block of the body as it arrives, instead of collecting it;
    // returning false stops the transfer.
    void set_block_sink(std::function<bool(const char* data, qsizetype size)> sink) { sink_ = std::move(sink); }

    // Runs the exchange; blocks until it ends.
    HTTP_RESULT perform() const;

private:
    QString address_;
    bool post_ = false;
    QByteArray body_;
    QString content_type_;
    qint64 max_bytes_ = default_max_bytes;
    std::function<bool(const char*, qsizetype)> sink_;
};

// The message for a failed exchange with the address (shown without its user
// name and password): " could not open!", " could not initiate transfer!",
// " had no data" and the rest after the address, each with the reason in
// plain words where there is one (no connection, the server's status, a
// redirect that is not followed).
QString http_failure_message(const QString& address, const HTTP_RESULT& result);
