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

    // Parses `size` bytes from `data` until the parser needs more or the
    // request ends; how many it took.
    qsizetype parse(const char* data, qsizetype size)
    {
        qsizetype at = 0;
        while (verdict == Verdict::Fine && !ended && at < size) {
            if (!parser->got_some()) {
                // Blank lines before a request line are passed over.
                while (at < size && (data[at] == '\n' || (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n')))
                    at += data[at] == '\r' ? 2 : 1;
                if (at == size || (at + 1 == size && data[at] == '\r'))
                    break;
            }
            const qsizetype bodyBefore = parser->get().body().size();
            given = data + at;
            error_code ec;
            givenEnd = data + size;
            const auto took = static_cast<qsizetype>(
                parser->put(boost::asio::const_buffer(given, static_cast<std::size_t>(size - at)), ec));
            if (!headDone)
                head.append(given, took);
            else
                bodyConsumed += took;
            consumed += took;
            at += took;
            const qsizetype grown = parser->get().body().size() - bodyBefore;
            chunkLeft = std::max<std::int64_t>(0, chunkLeft - grown);
            if (ec == http::error::need_more)
                break;
            if (ec) {
                verdict = ec == http::error::body_limit     ? Verdict::TooLarge
                          : ec == http::error::header_limit ? Verdict::HeadTooLarge
                                                            : Verdict::Malformed;
                break;
            }
            if (!headDone && parser->is_header_done()) {
                headDone = true;
                verdict = acceptHead(at == size);
                if (verdict != Verdict::Fine)
                    break;
            }
            if (parser->is_done()) {
                finishRequest();
                break;
            }
            if (took == 0)
                break;
        }
        if (at > 0)
            lineScanned = lineLength = 0; // what is left starts a new line
        return at;
    }

    // The rules the parser leaves to its caller, from the parsed head; the
    // request's path and limits.
    Verdict acceptHead(bool nothingAfter)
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
        const bool folded = hasFoldedLine(head);
        head = {}; // read: its fields are the parser's now
        if (folded)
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
        continueWanted = !parser->is_done() && nothingAfter && message.version() >= 11 && expect != message.end()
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
            // What the parser was given starts with the line end of the
            // chunk before, if any, and the size line.
            const char* line = given + (expectCrlf ? 2 : 0);
            const char* lineEnd = extensions.data() + extensions.size() + 2;
            if (lineEnd - line > kMaxChunkLine)
                ec = http::error::bad_chunk_extension;
            const char* last = givenEnd;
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
    const char* given = nullptr;    // what the parser is being given
    const char* givenEnd = nullptr;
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
    // What follows a request that ends stays with the caller for the next
    // one; it is all among the new bytes, since the parser takes what it can
    // at once. The bytes the parser leaves are kept until more come; while
    // none are kept, the parser reads from the caller's bytes directly.
    qsizetype taken = size;
    if (d->pending.isEmpty()) {
        const qsizetype at = d->parse(data, size);
        if (d->ended)
            taken = at;
        else if (d->verdict == Verdict::Fine)
            d->pending = QByteArray(data + at, size - at);
    } else {
        const qsizetype before = d->pending.size();
        d->pending.append(data, size);
        const qsizetype at = d->parse(d->pending.constData(), d->pending.size());
        if (d->ended) {
            taken = std::max<qsizetype>(0, at - before);
            d->pending.clear();
        } else {
            d->pending.remove(0, at);
        }
    }
    d->checkPending();
    return taken;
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

void RequestFraming::discard()
{
    d->parser.reset();
    d->pending = {};
    d->head = {};
    d->request = {};
    d->ended = false;
    d->headDone = false;
    d->continueWanted = false;
    d->consumed = d->bodyConsumed = 0;
    if (d->verdict == Verdict::Fine)
        d->verdict = Verdict::Malformed; // nothing more can be read in order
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
