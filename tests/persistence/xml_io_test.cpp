#include "http/http_client.h"
#include "persistence/xml_putter.h"
#include "persistence/xml_write.h"

#include "tests/persistence/test_http_server.h"
#include "tests/persistence/xml_io_fakes.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using test::RECORDING_REPORTER;
using test::TEST_HTTP_SERVER;

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document of count "item" elements under "list".
XML_DOCUMENT list_document(int count, const QString& text = QStringLiteral("item text")) {
    XML_DOCUMENT document;
    document.set_xml_declaration(true);
    XML_ELEMENT& root = document.make_root(QStringLiteral("list"));
    for (int i = 0; i < count; ++i) {
        XML_ELEMENT& item = root.append_element(QStringLiteral("item"));
        item.set_attribute(QStringLiteral("n"), QString::number(i));
        item.append_text(text);
    }
    return document;
}

TEST(XmlIo, ReadAndWriteFailuresAreShownAndReported) {
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.xml"));
    const QString malformed = folder.filePath(QStringLiteral("malformed.xml"));
    const QString empty = folder.filePath(QStringLiteral("empty.xml"));
    const QString plain_file = folder.filePath(QStringLiteral("plain.txt"));
    write_bytes(malformed, "<a><b></a>");
    write_bytes(empty, "");
    write_bytes(plain_file, "not a folder");
    const QString read_only = folder.filePath(QStringLiteral("read_only.xml"));
    write_bytes(read_only, "<kept/>");
    QFile::setPermissions(read_only, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    const struct {
        const char* label;
        QString name;
        QString message;
    } reads[] = {
        {"missing file", missing, missing + " cannot be opened in read mode!"},
        {"unreadable (a folder)", folder.path(), folder.path() + " cannot be opened in read mode!"},
        {"malformed document", malformed, "Opening and ending tag mismatch. (line 1, column 10)\nIn " + malformed},
        {"empty file", empty, "Premature end of document. (line 1, column 0)\nIn " + empty},
        {"name with an address inside is a file", folder.filePath("m/http://x/p.kvx"),
         folder.filePath("m/http://x/p.kvx") + " cannot be opened in read mode!"},
    };
    for (const auto& each : reads) {
        RECORDING_REPORTER reporter;
        XML_INPUTTER input(each.name, reporter);
        EXPECT_TRUE(input.error()) << each.label;
        EXPECT_EQ(input.root_element(), nullptr) << each.label;
        EXPECT_EQ(reporter.errors, QStringList{each.message}) << each.label;
    }

    const XML_DOCUMENT document = list_document(2);
    const struct {
        const char* label;
        QString name;
    } writes[] = {
        {"folder not writable (a file)", plain_file + "/out.xml"},
        {"missing folder", folder.filePath("no/such/out.xml")},
        {"target is a folder", folder.path()},
        {"read-only file", read_only},
    };
    for (const auto& each : writes) {
        RECORDING_REPORTER reporter;
        const XML_OUTPUTTER output(each.name, document, reporter);
        EXPECT_TRUE(output.failed()) << each.label;
        EXPECT_EQ(reporter.errors, QStringList{each.name + " cannot be opened in write mode"}) << each.label;
    }
    EXPECT_EQ(read_bytes(plain_file), "not a folder");
    EXPECT_EQ(read_bytes(read_only), "<kept/>");
    EXPECT_EQ(QFileInfo(read_only).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST(XmlIo, FileWriteReplacesTheOldDocumentWholeAndReadsBack) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("doc.xml"));
    RECORDING_REPORTER reporter;
    const XML_DOCUMENT small = list_document(1);
    const XML_DOCUMENT larger = list_document(300, QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_FALSE(XML_OUTPUTTER(path, larger, reporter).failed());
    EXPECT_FALSE(XML_OUTPUTTER(path, small, reporter).failed());
    EXPECT_EQ(read_bytes(path), xml_to_bytes(small));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"doc.xml"});

    XML_INPUTTER input(path, reporter);
    ASSERT_FALSE(input.error());
    EXPECT_EQ(input.root_element()->child_elements().size(), 1u);
    EXPECT_TRUE(reporter.errors.isEmpty()) << qPrintable(reporter.errors.join('\n'));
}

TEST(XmlIo, AddressesAreOnlyNamesThatStartWithHttp) {
    const struct {
        const char* name;
        bool address;
        const char* shown;
    } cases[] = {
        {"http://host/a.xml", true, "http://host/a.xml"},
        {"HTTPS://host/a.xml", true, "HTTPS://host/a.xml"},
        // An "@" in the path cannot be told from one in a password.
        {"https://user:secret@host:8080/a@b.xml", true, "https://b.xml"},
        {"http://user@host/x", true, "http://host/x"},
        {"m/http://x/p.kvx", false, "m/http://x/p.kvx"},
        {"ftp://host/a.xml", false, "ftp://host/a.xml"},
        {"C:\\models\\shop.kvx", false, "C:\\models\\shop.kvx"},
        // Signs in the password that also end an authority are hidden with it.
        {"http://alice:pa?S3cretPW@host/x.kvx", true, "http://host/x.kvx"},
        {"http://alice:pa#S3cretPW@host/x.kvx", true, "http://host/x.kvx"},
        {"http://alice:pa/S3cretPW@host/x.kvx", true, "http://host/x.kvx"},
        {"http://alice:pa@@S3cretPW@host:81/x.kvx", true, "http://host:81/x.kvx"},
        {"http://alice:pa%40S3cretPW@host/x.kvx", true, "http://host/x.kvx"},
        {"http://alice:pa?/#S3cretPW@", true, "http://"},
        // An "@" in the password followed by text like a host and a sign
        // that ends a host.
        {"http://alice:pa?x=S3cret@PW#@127.0.0.1:18473/nope.kvx", true, "http://127.0.0.1:18473/nope.kvx"},
        {"http://alice:S3cret@PW/@host/x.kvx", true, "http://host/x.kvx"},
        {"http://alice:S3cret@PW?@host/x.kvx", true, "http://host/x.kvx"},
        {"http://alice:S3cret@PW#@host/x.kvx", true, "http://host/x.kvx"},
        {"http://alice:S3cret@pw.example:80/@host", true, "http://host"},
        {"http://alice:S3@cr@et@PW/x@host:81?q#f", true, "http://host:81?q#f"},
        {"http://alice:S3cret@PW@", true, "http://"},
        {"http://alice@S3cret@PW/x@", true, "http://"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(is_http_address(QString::fromLatin1(each.name)), each.address) << each.name;
        EXPECT_EQ(address_for_display(QString::fromLatin1(each.name)), QString::fromLatin1(each.shown)) << each.name;
    }
}

TEST(XmlIo, DocumentSentInManyBlocksIsReadWhole) {
    TEST_HTTP_SERVER server;
    const QByteArray bytes = xml_to_bytes(list_document(4000));
    ASSERT_GT(bytes.size(), 100000);
    TEST_HTTP_SERVER::RESPONSE response;
    const qsizetype block = bytes.size() / 5 + 1;
    for (qsizetype at = 0; at < bytes.size(); at += block) response.blocks.append(bytes.mid(at, block));
    response.pause_ms = 10;
    server.route(QStringLiteral("/big.xml"), response);

    RECORDING_REPORTER reporter;
    XML_INPUTTER input(server.url(QStringLiteral("/big.xml")), reporter);
    ASSERT_FALSE(input.error()) << qPrintable(reporter.errors.join('\n'));
    EXPECT_EQ(input.root_element()->child_elements().size(), 4000u);
}

TEST(XmlIo, FailedFetchesShowTheirMessagesWithoutThePassword) {
    TEST_HTTP_SERVER server;
    TEST_HTTP_SERVER::RESPONSE empty;
    server.route(QStringLiteral("/empty.xml"), empty);
    TEST_HTTP_SERVER::RESPONSE cut;
    cut.blocks = {"<list><item/>"};
    cut.content_length = 1000;
    server.route(QStringLiteral("/cut.xml"), cut);
    TEST_HTTP_SERVER::RESPONSE broken;
    broken.blocks = {"<list><item></list>"};
    server.route(QStringLiteral("/broken.xml"), broken);
    TEST_HTTP_SERVER::RESPONSE moved;
    moved.status = 301;
    moved.blocks = {"<html>moved</html>"};
    server.route(QStringLiteral("/moved.xml"), moved);

    const QString refused = TEST_HTTP_SERVER::refused_url(QStringLiteral("/a.xml"));
    const QString secret_address = QStringLiteral("http://reader:s3cret@127.0.0.1:%1/missing.xml").arg(server.port());
    const QString secret_refused = QString(refused).replace("http://", "http://reader:s3cret@");
    const struct {
        const char* label;
        QString address;
        QString message;
    } cases[] = {
        {"not found", server.url("/missing.xml"),
         server.url("/missing.xml") + " could not initiate transfer! (HTTP status 404)"},
        {"refused", refused, refused + " could not open! (no connection to the server could be made)"},
        {"redirected", server.url("/moved.xml"),
         server.url("/moved.xml") +
             " could not initiate transfer! (HTTP status 301: the server sends to another address, and redirects "
             "are not followed)"},
        {"no data", server.url("/empty.xml"), server.url("/empty.xml") + " had no data"},
        {"cut off", server.url("/cut.xml"), server.url("/cut.xml") + " sent an incomplete answer!"},
        {"malformed", server.url("/broken.xml"),
         "Opening and ending tag mismatch. (line 1, column 19)\nIn " + server.url("/broken.xml")},
        {"password, not found", secret_address,
         server.url("/missing.xml") + " could not initiate transfer! (HTTP status 404)"},
        {"password, refused", secret_refused, refused + " could not open! (no connection to the server could be made)"},
    };
    for (const auto& each : cases) {
        RECORDING_REPORTER reporter;
        XML_INPUTTER input(each.address, reporter);
        EXPECT_TRUE(input.error()) << each.label;
        EXPECT_EQ(reporter.errors, QStringList{each.message}) << each.label;
        EXPECT_FALSE(reporter.log.join('\n').contains("s3cret")) << each.label;
    }
    // The credentials went to the server, and only there.
    const QByteArray basic = "Authorization: Basic " + QByteArray("reader:s3cret").toBase64();
    bool sent = false;
    for (const QByteArray& request : server.requests()) sent = sent || request.contains(basic);
    EXPECT_TRUE(sent);
}

TEST(XmlIo, PostSendsTheDocumentWithItsByteLengthAndKeepsTheReply) {
    TEST_HTTP_SERVER server;
    TEST_HTTP_SERVER::RESPONSE reply;
    reply.blocks = {"<ok/>"};
    server.route(QStringLiteral("/post"), reply);

    const XML_DOCUMENT document = list_document(3, QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"));
    const QByteArray body = xml_to_bytes(document);
    ASSERT_NE(body.size(), QString::fromUtf8(body).size());
    RECORDING_REPORTER reporter;
    const XML_OUTPUTTER output(server.url(QStringLiteral("/post")), document, reporter);
    EXPECT_FALSE(output.failed()) << qPrintable(reporter.errors.join('\n'));
    EXPECT_EQ(output.reply(), "<ok/>");

    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    const QByteArray header = request.left(request.indexOf("\r\n\r\n") + 2);
    EXPECT_TRUE(header.startsWith("POST /post HTTP/1.0\r\n")) << header.constData();
    EXPECT_TRUE(header.contains("\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"));
    EXPECT_TRUE(header.contains("\r\nContent-Type: text/html\r\n"));
    EXPECT_TRUE(header.contains("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"))
        << header.constData();
    EXPECT_EQ(request.mid(request.indexOf("\r\n\r\n") + 4), body);

    RECORDING_REPORTER refused_reporter;
    const QString refused = TEST_HTTP_SERVER::refused_url(QStringLiteral("/post"));
    const XML_OUTPUTTER refused_output(refused, document, refused_reporter);
    EXPECT_TRUE(refused_output.failed());
    EXPECT_EQ(refused_reporter.errors,
              QStringList{refused + " could not open! (no connection to the server could be made)"});
}

}  // namespace
