#include "tests/persistence/test_http_server.h"

#include "tests/support/deadlines.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <future>


namespace test {

namespace {

constexpr qsizetype max_request_bytes = 4 * 1024 * 1024;
// A client that sends nothing for this long has hung.
constexpr int io_timeout_ms = test::hang_ms;

QByteArray reason_of(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

TEST_HTTP_SERVER::TEST_HTTP_SERVER() {
    std::promise<quint16> ready;
    std::future<quint16> listening = ready.get_future();
    thread_ = std::thread([this, &ready] {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            ready.set_value(0);
            return;
        }
        ready.set_value(server.serverPort());
        while (!stop_) {
            if (!server.waitForNewConnection(20)) continue;
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                serve_one(*socket);
                delete socket;
            }
        }
    });
    port_ = listening.get();
}

TEST_HTTP_SERVER::~TEST_HTTP_SERVER() {
    stop_ = true;
    thread_.join();
}

void TEST_HTTP_SERVER::route(const QString& path, RESPONSE response) {
    std::lock_guard lock(mutex_);
    routes_.insert(path, std::move(response));
}

QString TEST_HTTP_SERVER::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_.load()).arg(path);
}

QList<QByteArray> TEST_HTTP_SERVER::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

QString TEST_HTTP_SERVER::refused_url(const QString& path) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

void TEST_HTTP_SERVER::serve_one(QTcpSocket& socket) {
    QByteArray request;
    qsizetype header_end = -1;
    while ((header_end = request.indexOf("\r\n\r\n")) < 0 && request.size() < max_request_bytes) {
        if (!socket.waitForReadyRead(io_timeout_ms)) return;
        request += socket.readAll();
    }
    if (header_end < 0) return;
    const QByteArray header = request.left(header_end);
    qint64 body_length = 0;
    for (const QByteArray& line : header.split('\n')) {
        if (line.toLower().startsWith("content-length:")) body_length = line.mid(15).trimmed().toLongLong();
    }
    body_length = std::min<qint64>(body_length, max_request_bytes);
    while (request.size() < header_end + 4 + body_length) {
        if (!socket.waitForReadyRead(io_timeout_ms)) break;
        request += socket.readAll();
    }

    const QList<QByteArray> request_line = header.left(header.indexOf("\r\n")).split(' ');
    QString path = request_line.size() > 1 ? QString::fromLatin1(request_line[1]) : QString();
    path = path.left(path.indexOf(QLatin1Char('?')) < 0 ? path.size() : path.indexOf(QLatin1Char('?')));

    RESPONSE response;
    {
        std::lock_guard lock(mutex_);
        requests_.append(request);
        const auto found = routes_.constFind(path);
        if (found == routes_.constEnd())
            response.status = 404;
        else
            response = *found;
    }

    qint64 total = 0;
    for (const QByteArray& block : response.blocks) total += block.size();
    QByteArray head =
        "HTTP/1.0 " + QByteArray::number(response.status) + ' ' + reason_of(response.status) +
        "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(response.content_length.value_or(total)) +
        "\r\n\r\n";
    socket.write(head);
    socket.waitForBytesWritten(io_timeout_ms);
    for (const QByteArray& block : response.blocks) {
        if (response.pause_ms > 0) QThread::msleep(static_cast<unsigned long>(response.pause_ms));
        socket.write(block);
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(io_timeout_ms)) {}
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(io_timeout_ms);
}

}  // namespace test
