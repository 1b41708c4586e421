/*
 * Runs a small HTTP server on the loopback interface inside the test's own event loop. Bytes from
 * a socket collect in its buffer until a request is complete; the request is then recorded,
 * matched with a queued or default reply, and either sent or held back. Sending branches on the
 * reply's mode into a normal answer, silence, a dropped connection or a timed stream. Since
 * everything is driven by signals, the thread must keep processing events, and start() must
 * succeed before the port or base URL means anything.
 */
#include "FakeService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

namespace ovantu::testing {
namespace {

using Json = nlohmann::ordered_json;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Assigning to the existing key keeps its place, so the record's key order stays as written in the
// literal.
Json sampleCase(std::int64_t caseId)
{
    Json record = Json::parse(R"({"pageNo":1,"pageSize":10,"caseId":0,"userId":1,"dataType":1,"wenShi":"问事",
        "duanYu":"断语","viewInfo":null,"caseInfo":{"time":1700000000000},"createdTm":1700000000000,
        "updatedTm":1700000000000,"isFlag":1})");
    record["caseId"] = caseId;
    return record;
}

} // namespace

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first match wins. An absent header and an empty one both give an empty result; hasHeader()
// tells them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto& header : headers)
        names.append(header.first);
    return names;
}

nlohmann::ordered_json RecordedRequest::json() const
{
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing, so callers can test is_discarded().
    return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

// Only code 200 sets succeed to true. The code lives in the body alone: the HTTP status stays 200
// even for an error envelope.
FakeReply FakeReply::envelope(int code, const QString& msg, const Json& data)
{
    Json body = Json::object();
    body["msg"] = msg.toStdString();
    body["code"] = code;
    body["succeed"] = code == 200;
    if (!data.is_null())
        body["data"] = data;
    return json(body);
}

FakeReply FakeReply::json(const Json& body, int httpStatus)
{
    FakeReply reply;
    reply.httpStatus = httpStatus;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

FakeReply FakeReply::raw(int httpStatus, const QByteArray& body, const QByteArray& contentType)
{
    FakeReply reply;
    reply.httpStatus = httpStatus;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

FakeReply FakeReply::silent()
{
    FakeReply reply;
    reply.mode = Mode::Silent;
    return reply;
}

FakeReply FakeReply::closeConnection()
{
    FakeReply reply;
    reply.mode = Mode::Close;
    return reply;
}

FakeReply FakeReply::stream(qint64 totalBytes, qint64 pieceBytes, int intervalMs, qint64 declaredLength)
{
    FakeReply reply;
    reply.mode = Mode::Stream;
    reply.streamBytes = totalBytes;
    reply.pieceBytes = pieceBytes;
    reply.intervalMs = intervalMs;
    reply.declaredLength = declaredLength;
    return reply;
}

FakeService::FakeService(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is drained.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer is keyed by the socket's address and has to go before the socket
                // does. Deletion is deferred because this runs inside the socket's own signal.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

FakeService::~FakeService() = default;

bool FakeService::start()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeService::port() const
{
    return m_server->serverPort();
}

QString FakeService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeService::enqueue(const FakeReply& reply)
{
    m_queue.push_back(reply);
}

void FakeService::setDefaultReply(const QString& path, const FakeReply& reply)
{
    m_defaults.insert(path, reply);
}

// Counts what has been recorded since the last clearRequests(), so requests that came before the
// call count too. Events are processed in slices of at most 20 ms, which lets the deadline be
// looked at again in between.
bool FakeService::waitForRequests(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_requests.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_requests.size() >= count;
}

// Listening briefly makes the system pick a free port; closing the probe then leaves that port
// without a listener.
QString FakeService::refusedUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// TCP keeps no message borders: one read may bring half a request or several. The loop takes out
// each complete request and leaves an unfinished tail in the buffer for the next read.
void FakeService::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.path = QString::fromUtf8(start.value(1));
        // Stays 0 without a Content-Length header, so such a request is taken to have no body.
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Skips lines with no colon or with nothing before it.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // Nothing is consumed until the body is whole, so the headers are simply parsed again on
        // the next read. With headerEnd at 50 and a length of 10, 64 bytes are needed, 4 of them
        // the blank-line separator.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        // Recorded before it is answered, so held and silent requests also show up in requests().
        m_requests.append(request);
        answer(socket, request);
        emit requestReceived();
        // A Close reply removes this socket's buffer inside send(), after which the reference
        // above is dangling and must not be used for another turn.
        if (!m_buffers.contains(socket))
            return;
    }
}

// A queued reply goes to whichever request comes next, whatever its path, and takes precedence
// over the default.
void FakeService::answer(QTcpSocket* socket, const RecordedRequest& request)
{
    FakeReply reply = defaultReply(request.path);
    if (!m_queue.empty()) {
        reply = m_queue.front();
        m_queue.pop_front();
    }
    // The reply is already fixed at this point: a held request has used up its queue entry, and
    // replies queued later do not change it.
    if (!m_heldPath.isEmpty() && request.path == m_heldPath) {
        m_held.append({socket, reply});
        return;
    }
    send(socket, reply);
}

void FakeService::holdRepliesTo(const QString& path) { m_heldPath = path; }

void FakeService::releaseHeld()
{
    m_heldPath.clear();
    // Both the path and the list are cleared before sending, so a request arriving from here on is
    // answered directly and no held reply can go out twice.
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, reply] : held) {
        // The guarded pointer is null once the client has hung up and its socket is deleted; that
        // reply is dropped.
        if (socket)
            send(socket, reply);
    }
}

bool FakeService::releaseOldestHeld()
{
    if (m_held.isEmpty())
        return false;
    const auto [socket, reply] = m_held.takeFirst();
    if (socket)
        send(socket, reply);
    // True means a reply was taken off the list, even if its client had already gone.
    return true;
}

void FakeService::send(QTcpSocket* socket, const FakeReply& reply)
{
    switch (reply.mode) {
    // The connection stays open and its later requests are still read.
    case FakeReply::Mode::Silent:
        return;
    case FakeReply::Mode::Close:
        m_buffers.remove(socket);
        socket->abort();
        return;
    case FakeReply::Mode::Stream:
        stream(socket, reply);
        return;
    case FakeReply::Mode::Answer:
        break;
    }
    // The exact Content-Length lets the client find the end of the body while the connection stays
    // open for its next request.
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.httpStatus) + ' ' + reasonPhrase(reply.httpStatus)
                          + "\r\nContent-Type: " + reply.contentType
                          + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
                          + "\r\nConnection: keep-alive\r\n\r\n" + reply.body;
    socket->write(response);
    socket->flush();
}

// Compares the request target as received, so a query string is part of the path.
int FakeService::requestsTo(const QString& path) const
{
    int n = 0;
    for (const RecordedRequest& r : m_requests)
        n += r.path == path;
    return n;
}

nlohmann::ordered_json FakeService::lastBodyTo(const QString& path) const
{
    nlohmann::ordered_json body;
    for (const RecordedRequest& r : m_requests) {
        // Each later match overwrites the earlier one, which leaves the newest body.
        if (r.path == path)
            body = r.json();
    }
    return body;
}

// Sends the head at once and the body from a timer. The timer is a child of the socket, so it ends
// with the connection. The reply's status, body and content type are not used here.
void FakeService::stream(QTcpSocket* socket, const FakeReply& reply)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    head += reply.declaredLength >= 0 ? "Content-Length: " + QByteArray::number(reply.declaredLength) + "\r\n"
                                      : QByteArray("Connection: close\r\n");
    socket->write(head + "\r\n");
    auto* timer = new QTimer(socket);
    // Shared pointers let the progress outlive this function and be changed from within the
    // lambda, whose own captures are constant.
    auto left = std::make_shared<qint64>(reply.streamBytes);
    auto opening = std::make_shared<bool>(true);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, left, opening, piece = reply.pieceBytes] {
        // Keep at most a few pieces queued, so what counts as sent has left.
        if (socket->bytesToWrite() > 2 * piece)
            return;
        // The last piece is cut to what remains: 2500 bytes in pieces of 1000 go out as 1000, 1000
        // and 500.
        QByteArray bytes(qMin(piece, *left), 'x');
        if (*opening && bytes.size() > 20) {
            // The opening is exactly 20 bytes long and replaces as many filler bytes, so the piece
            // keeps its size and the byte count stays right.
            bytes.replace(0, 20, "{\"code\":200,\"data\":\"");
            *opening = false;
        }
        socket->write(bytes);
        m_streamedBytes += bytes.size();
        *left -= bytes.size();
        if (*left <= 0)
            timer->stop();
    });
    timer->start(reply.intervalMs);
}

FakeReply FakeService::defaultReply(const QString& path) const
{
    // Replies set by the test come before the built-in ones below.
    if (const auto it = m_defaults.find(path); it != m_defaults.end())
        return *it;
    if (path == QLatin1String("/tessorCase/getTessorCaseList"))
        return FakeReply::envelope(200, QStringLiteral("操作成功"),
                                   Json::parse(R"({"pageNo":1,"totalPage":0,"rowCntPerPage":10,"totalRowCount":0,"list":[],"order":null,"condition":null})"));
    if (path == QLatin1String("/tessorCase/getTessorCaseById"))
        return FakeReply::envelope(200, QStringLiteral("操作成功"), sampleCase(1));
    static const QStringList integerPaths = {
        QStringLiteral("/tessorCase/insertTessorCase"), QStringLiteral("/tessorCase/updateTessorCase"),
        QStringLiteral("/tessorCase/deleteTessorCaseBatch"), QStringLiteral("/userCenter/sendEmailCode"),
        QStringLiteral("/userCenter/emailCodeResetPwd"), QStringLiteral("/userCenter/destroyUser"),
        QStringLiteral("/userCenter/updateUserInfo")};
    if (integerPaths.contains(path))
        return FakeReply::envelope(200, QStringLiteral("操作成功"), 1);
    return FakeReply::envelope(200);
}

// Walks from delimiter to delimiter. A missing boundary gives an empty list, and a part with no
// delimiter after it is not returned.
QList<FormPart> FakeService::parseMultipart(const RecordedRequest& request)
{
    QList<FormPart> parts;
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    QByteArray boundary = type.mid(at + 9);
    // The boundary may be quoted; the surrounding quotes are not part of the delimiter.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = request.body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes right after the delimiter mark the end of the whole body.
        if (request.body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF after the delimiter
        // The line break before a delimiter belongs to the delimiter, so it is kept out of the
        // part's body.
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            break;
        const QByteArray chunk = request.body.mid(pos, next - pos);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        FormPart part;
        for (const QByteArray& line : chunk.left(split).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.startsWith("Content-Type:") || trimmed.startsWith("content-type:"))
                part.contentType = trimmed.mid(13).trimmed();
            if (trimmed.toLower().startsWith("content-disposition:")) {
                // Gives the quoted value after the key, or nothing when the key is absent, as with
                // filename on a plain form field.
                const auto field = [&trimmed](const QByteArray& key) {
                    const qsizetype start = trimmed.indexOf(key + "=\"");
                    if (start < 0)
                        return QByteArray();
                    const qsizetype from = start + key.size() + 2;
                    return trimmed.mid(from, trimmed.indexOf('"', from) - from);
                };
                // The leading space matters: without it the search could also match inside
                // filename=" when that attribute stands first.
                part.name = field(" name");
                part.fileName = field("filename");
            }
        }
        part.body = chunk.mid(split + 4);
        parts.append(part);
        // Steps over the line break only, so pos stands on the next delimiter, as the top of the
        // loop expects.
        pos = next + 2;
    }
    return parts;
}

} // namespace ovantu::testing
