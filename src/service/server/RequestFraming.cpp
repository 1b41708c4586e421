// The only file that sees the HTTP parser's headers: they are heavy to
// compile, and nothing else needs them.
#include "service/server/RequestFraming.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>

#include <QUrl>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace ovantu::server {
namespace {

namespace http = boost::beast::http;
using boost::beast::error_code;

constexpr qsizetype kMaxChunkLine = 128; // a chunk size with its extensions, or a trailer line, with the line end

// A body kept in a QByteArray, the service's own type.
struct ByteArrayBody {
    using value_type = QByteArray;

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body)
            : m_body(body)
        {
        }
        // Room for a declared body at once (its length was checked against
        // the limit): memory is only taken as its bytes arrive, and never
        // twice their number while the buffer grows.
        void init(const boost::optional<std::uint64_t>& length, error_code& ec)
        {
            if (length)
                m_body.reserve(static_cast<qsizetype>(*length));
            ec = {};
        }
        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, error_code& ec)
        {
            std::size_t taken = 0;
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                m_body.append(static_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size()));
                taken += buffer.size();
            }
            ec = {};
            return taken;
        }
        void finish(error_code& ec) { ec = {}; }

    private:
        value_type& m_body;
    };
};

using Parser = http::request_parser<ByteArrayBody>;

// The elements of a comma-separated header list, lower case, empty ones left out.
QList<QByteArray> listElements(const QList<QByteArray>& values)
{
    QList<QByteArray> elements;
    for (const QByteArray& value : values) {
        for (const QByteArray& element : value.split(',')) {
            const QByteArray trimmed = element.trimmed().toLower();
            if (!trimmed.isEmpty())
                elements.append(trimmed);
        }
    }
    return elements;
}

// True when a header line of the head goes on in the next one (obs-fold): a
// line that starts with a space or a tab.
bool hasFoldedLine(const QByteArray& head)
{
    for (qsizetype at = head.indexOf('\n'); at >= 0 && at + 1 < head.size(); at = head.indexOf('\n', at + 1)) {
        if (head[at + 1] == ' ' || head[at + 1] == '\t')
            return true;
    }
    return false;
}

} // namespace

struct RequestFraming::Parser {
    explicit Parser(RequestLimits limits)
        : limits(limits)
    {
        start();
    }

    void start()
    {
        parser.emplace();
        parser->eager(false); // stops at the end of the head, so its limit is set before the body
        parser->header_limit(static_cast<std::uint32_t>(std::min<qsizetype>(limits.maxHeadBytes, 0xffffffff)));
        parser->body_limit(static_cast<std::uint64_t>(std::max(limits.maxBodyBytes, limits.maxUploadBytes)));
        parser->on_chunk_header(onChunkHeader);
        head.clear();
        headDone = false;
        limit = limits.maxBodyBytes;
        consumed = 0;
        bodyConsumed = 0;
        chunkLeft = 0;
        expectCrlf = false;
        lineScanned = 0;
        lineLength = 0;
    }

    // Parses what is pending until the parser needs more or the request ends.
    void parse()
    {
        while (verdict == Verdict::Fine && !ended && !pending.isEmpty()) {
            if (!parser->got_some()) {
                // Blank lines before a request line are passed over.
                qsizetype blank = 0;
                while (blank < pending.size()
                       && (pending[blank] == '\n'
                           || (pending[blank] == '\r' && blank + 1 < pending.size() && pending[blank + 1] == '\n')))
                    blank += pending[blank] == '\r' ? 2 : 1;
                pending.remove(0, blank);
                if (pending.isEmpty() || pending == "\r")
                    return;
            }
            const qsizetype bodyBefore = parser->get().body().size();
            error_code ec;
            const std::size_t took = parser->put(boost::asio::const_buffer(pending.constData(),
                                                                            static_cast<std::size_t>(pending.size())),
                                                 ec);
            if (!headDone)
                head.append(pending.constData(), static_cast<qsizetype>(took));
            else
                bodyConsumed += static_cast<std::int64_t>(took);
            consumed += static_cast<std::int64_t>(took);
            pending.remove(0, static_cast<qsizetype>(took));
            const qsizetype grown = parser->get().body().size() - bodyBefore;
            chunkLeft = std::max<std::int64_t>(0, chunkLeft - grown);
            if (took > 0)
                lineScanned = lineLength = 0; // what is pending starts a new line
            if (ec == http::error::need_more) {
                checkPending();
                return;
            }
            if (ec) {
                verdict = ec == http::error::body_limit     ? Verdict::TooLarge
                          : ec == http::error::header_limit ? Verdict::HeadTooLarge
                                                            : Verdict::Malformed;
                return;
            }
            if (!headDone && parser->is_header_done()) {
                headDone = true;
                verdict = acceptHead();
                if (verdict != Verdict::Fine)
                    return;
            }
            if (parser->is_done()) {
                finishRequest();
                return;
            }
            if (took == 0) {
                checkPending();
                return;
            }
        }
        checkPending();
    }

    // The rules the parser leaves to its caller, from the parsed head; the
    // request's path and limits.
    Verdict acceptHead()
    {
        const auto& message = parser->get();
        request = {};
        request.method = QByteArray(message.method_string().data(), static_cast<qsizetype>(message.method_string().size()));
        const QByteArray target(message.target().data(), static_cast<qsizetype>(message.target().size()));
        QList<QByteArray> codings;
        QList<QByteArray> lengths;
        for (const auto& field : message) {
            const QByteArray name(field.name_string().data(), static_cast<qsizetype>(field.name_string().size()));
            const QByteArray value(field.value().data(), static_cast<qsizetype>(field.value().size()));
            if (field.name() == http::field::transfer_encoding)
                codings.append(value);
            else if (field.name() == http::field::content_length)
                lengths.append(value);
            request.headers.append(qMakePair(name, value));
        }
        if (hasFoldedLine(head))
            return Verdict::Malformed;
        if (!codings.isEmpty() && (listElements(codings) != QList<QByteArray>{"chunked"} || message.version() < 11))
            return Verdict::Malformed;
        if (lengths.size() > 1 || (lengths.size() == 1 && lengths.front().contains(',')))
            return Verdict::Malformed;

        const QUrl url = QUrl::fromEncoded(target);
        if (target.isEmpty() || !url.isValid() || (!target.startsWith('/') && url.scheme().isEmpty()))
            return Verdict::Malformed;
        request.path = url.path();
        request.keepAlive = message.keep_alive();
        limit = request.method == "POST" && request.path == QLatin1String("/oss") ? limits.maxUploadBytes
                                                                                  : limits.maxBodyBytes;
        if (const auto length = parser->content_length(); length && *length > static_cast<std::uint64_t>(limit))
            return Verdict::TooLarge;
        parser->body_limit(static_cast<std::uint64_t>(limit));
        const auto expect = message.find(http::field::expect);
        // Asked only while none of the body has come yet.
        continueWanted = !parser->is_done() && pending.isEmpty() && message.version() >= 11 && expect != message.end()
                         && boost::beast::iequals(expect->value(), "100-continue");
        return Verdict::Fine;
    }

    void finishRequest()
    {
        request.body = std::move(parser->get().body());
        ended = true;
        continueWanted = false;
        start();
    }

    // Every byte received after the head counts against the body limit, those
    // the parser holds back until a line is whole included; a chunk-size or
    // trailer line may not run past its bound, nor a chunk's data past its
    // line end.
    void checkPending()
    {
        if (verdict != Verdict::Fine)
            return;
        if (!headDone) {
            if (consumed + pending.size() > limits.maxHeadBytes)
                verdict = Verdict::HeadTooLarge;
            return;
        }
        if (bodyConsumed + pending.size() > limit) {
            verdict = Verdict::TooLarge;
            return;
        }
        if (!parser->chunked() || pending.isEmpty() || chunkLeft > 0)
            return;
        if (expectCrlf && (pending[0] != '\r' || (pending.size() > 1 && pending[1] != '\n'))) {
            verdict = Verdict::Malformed;
            return;
        }
        for (; lineScanned < pending.size(); ++lineScanned) {
            lineLength = pending[lineScanned] == '\n' ? 0 : lineLength + 1;
            if (lineLength >= kMaxChunkLine) { // with its line end still to come
                verdict = Verdict::Malformed;
                return;
            }
        }
    }

    RequestLimits limits;
    std::optional<http::request_parser<ByteArrayBody>> parser;
    // Told of each chunk-size line the parser takes whole (the last one
    // with the trailer after it): the lines keep within their bound.
    std::function<void(std::uint64_t, boost::beast::string_view, error_code&)> onChunkHeader =
        [this](std::uint64_t size, boost::beast::string_view extensions, error_code& ec) {
            ec = {};
            // The parser was given `pending` from its start: the line end of
            // the chunk before, if any, and the size line.
            const char* line = pending.constData() + (expectCrlf ? 2 : 0);
            const char* lineEnd = extensions.data() + extensions.size() + 2;
            if (lineEnd - line > kMaxChunkLine)
                ec = http::error::bad_chunk_extension;
            const char* last = pending.constData() + pending.size();
            for (const char* trailer = lineEnd; size == 0 && !ec && trailer < last;) {
                const char* end = std::find(trailer, last, '\n');
                if (end - trailer + 1 > kMaxChunkLine)
                    ec = http::error::bad_chunk_extension;
                if (end == last || end - trailer <= 1)
                    break; // the empty line that ends the trailer
                trailer = end + 1;
            }
            chunkLeft = static_cast<std::int64_t>(size);
            expectCrlf = size > 0;
        };
    QByteArray pending; // bytes taken and not yet parsed
    QByteArray head;    // the bytes of the head parsed so far
    ReceivedRequest request;
    Verdict verdict = Verdict::Fine;
    bool headDone = false;
    bool ended = false;          // a request ended and waits to be taken
    bool continueWanted = false; // its client waits for "100 Continue"
    qsizetype limit = 0;         // body limit of the current request
    std::int64_t consumed = 0;     // bytes of the current request the parser took
    std::int64_t bodyConsumed = 0; // of them, after the head
    std::int64_t chunkLeft = 0;    // data bytes of the current chunk still to come
    bool expectCrlf = false;       // a chunk's data ended and its line end is due
    qsizetype lineScanned = 0;     // bytes of `pending` scanned for their line length
    qsizetype lineLength = 0;      // of the line being scanned
};

RequestFraming::RequestFraming(RequestLimits limits)
    : d(std::make_unique<Parser>(limits))
{
}

RequestFraming::~RequestFraming() = default;

qsizetype RequestFraming::feed(const char* data, qsizetype size)
{
    if (d->ended || d->verdict != Verdict::Fine || size <= 0)
        return 0;
    d->pending.append(data, size);
    d->parse();
    if (!d->ended)
        return size;
    // What follows the request stays with the caller for the next one; it is
    // all among the new bytes, since the parser takes what it can at once.
    const qsizetype left = std::min(d->pending.size(), size);
    d->pending.clear();
    return size - left;
}

RequestFraming::Verdict RequestFraming::verdict() const
{
    return d->verdict;
}

bool RequestFraming::hasRequest() const
{
    return d->ended;
}

ReceivedRequest RequestFraming::takeRequest()
{
    d->ended = false;
    ReceivedRequest taken = std::move(d->request);
    d->request = {};
    return taken;
}

bool RequestFraming::takeContinue()
{
    return std::exchange(d->continueWanted, false);
}

RequestFraming::Phase RequestFraming::phase() const
{
    if (d->headDone)
        return Phase::Body;
    return d->consumed == 0 && d->pending.isEmpty() ? Phase::Idle : Phase::Head;
}

std::int64_t RequestFraming::unfinishedBytes() const
{
    return d->consumed + d->pending.size();
}

} // namespace ovantu::server
