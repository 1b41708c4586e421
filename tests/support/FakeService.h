#pragma once

#include "Deadline.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <deque>

class QTcpServer;
class QTcpSocket;

namespace ovantu::testing {

// One request as the fake service received it.
struct RecordedRequest {
    QByteArray method;
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order they arrived
    QByteArray body;

    bool hasHeader(const QByteArray& name) const;
    QByteArray header(const QByteArray& name) const; // case-insensitive
    QList<QByteArray> headerNames() const;
    nlohmann::ordered_json json() const; // the body parsed with key order kept
};

// What the fake answers to one request.
struct FakeReply {
    enum class Mode { Answer, Silent, Close, Stream };
    Mode mode = Mode::Answer;
    int httpStatus = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    // Stream: what is sent and how fast.
    qint64 streamBytes = 0;
    qint64 pieceBytes = 0;
    int intervalMs = 0;
    qint64 declaredLength = -1;

    // An envelope {msg, code, succeed, data}; `data` left out when null.
    static FakeReply envelope(int code, const QString& msg = QStringLiteral("操作成功"),
                              const nlohmann::ordered_json& data = nullptr);
    static FakeReply json(const nlohmann::ordered_json& body, int httpStatus = 200);
    static FakeReply raw(int httpStatus, const QByteArray& body, const QByteArray& contentType = "text/plain");
    static FakeReply silent();          // never answers: the client times out
    static FakeReply closeConnection(); // drops the connection without a reply
    // Status 200 and headers at once, then `pieceBytes` of a JSON text that
    // never closes every `intervalMs` until `totalBytes` are sent or the
    // client hangs up. With `declaredLength` < 0 there is no Content-Length
    // (the body ends with the connection).
    static FakeReply stream(qint64 totalBytes, qint64 pieceBytes, int intervalMs, qint64 declaredLength = -1);
};

// One part of a multipart/form-data body.
struct FormPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray body;
};

// A scriptable stand-in for the service on 127.0.0.1: speaks HTTP/1.1, records
// every request, and answers with the queued replies in order (or, when the
// queue is empty, the default reply of the path: an empty case page for the
// list, a case for fetch by id, data 1 for the integer endpoints, an envelope
// with code 200 and no data otherwise).
class FakeService : public QObject {
    Q_OBJECT
public:
    explicit FakeService(QObject* parent = nullptr);
    ~FakeService() override;

    // Listens on an ephemeral port of 127.0.0.1.
    bool start();
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    void enqueue(const FakeReply& reply);
    void setDefaultReply(const QString& path, const FakeReply& reply);
    // Requests to `path` are recorded at once but answered only by
    // releaseHeld(), as a slow service answers after the user has acted.
    void holdRepliesTo(const QString& path);
    // Sends the held replies, in the order the requests came, and stops holding.
    void releaseHeld();
    // Sends the oldest held reply alone and goes on holding; false when none is held.
    bool releaseOldestHeld();
    int heldCount() const { return static_cast<int>(m_held.size()); }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    const RecordedRequest& last() const { return m_requests.back(); }
    // How many requests came to `path`, and the body of the last (null when none).
    int requestsTo(const QString& path) const;
    nlohmann::ordered_json lastBodyTo(const QString& path) const;
    // Spins the event loop until `count` requests arrived in total.
    bool waitForRequests(int count, int timeoutMs = ovantu::testsupport::deadline());
    void clearRequests() { m_requests.clear(); }
    // Body bytes written by stream replies so far.
    qint64 streamedBytes() const { return m_streamedBytes; }

    // A loopback address where nothing listens (connections are refused).
    static QString refusedUrl();

    // The parts of a multipart/form-data body, in order.
    static QList<FormPart> parseMultipart(const RecordedRequest& request);

signals:
    void requestReceived();

private:
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    void send(QTcpSocket* socket, const FakeReply& reply);
    void stream(QTcpSocket* socket, const FakeReply& reply);
    FakeReply defaultReply(const QString& path) const;

    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::deque<FakeReply> m_queue;
    QHash<QString, FakeReply> m_defaults;
    QList<RecordedRequest> m_requests;
    QString m_heldPath;
    QList<QPair<QPointer<QTcpSocket>, FakeReply>> m_held;
    qint64 m_streamedBytes = 0;
};

} // namespace ovantu::testing
