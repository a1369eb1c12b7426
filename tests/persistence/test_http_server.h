#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

class QTcpSocket;


namespace test {

// A small HTTP server on the loopback address for the tests, on its own
// thread. It answers each request from a table of paths, sending the body
// in the given blocks with a pause between them, then closes the
// connection. Requests are bounded in size and kept for inspection.
class TEST_HTTP_SERVER {
public:
    struct RESPONSE {
        int status = 200;
        QList<QByteArray> blocks;
        int pause_ms = 0;
        // The Content-Length sent; by default the length of all blocks.
        std::optional<qint64> content_length;
    };

    TEST_HTTP_SERVER();
    ~TEST_HTTP_SERVER();
    TEST_HTTP_SERVER(const TEST_HTTP_SERVER&) = delete;
    TEST_HTTP_SERVER& operator=(const TEST_HTTP_SERVER&) = delete;

    void route(const QString& path, RESPONSE response);
    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path) const;
    // Every request received so far, header and body, as sent.
    QList<QByteArray> requests() const;

    // An address on which nothing listens.
    static QString refused_url(const QString& path);

private:
    void run();
    void serve_one(QTcpSocket& socket);

    mutable std::mutex mutex_;
    QMap<QString, RESPONSE> routes_;
    QList<QByteArray> requests_;
    std::atomic<bool> stop_{false};
    std::atomic<quint16> port_{0};
    std::thread thread_;
};

}  // namespace test
