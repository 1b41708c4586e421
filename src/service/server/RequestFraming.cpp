// The only file that sees the HTTP parser's headers: they are heavy to
// compile, and nothing else needs them.
#include "service/server/RequestFraming.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <QUrl>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace ovantu::server {
namespace {

namespace http = boost::beast::http;
using boost::beast::error_code;

constexpr std::uint64_t kMaxChunk = std::uint64_t(1) << 62; // larger than any limit, so its line's sum cannot overflow
constexpr qsizetype kMaxChunkLine = 128; // a chunk size with its extensions, or a trailer line, with the line end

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
    // Where the bytes of a connection stand. The head is gathered whole and
    // handed to the HTTP parser at once; the body is read here, byte by
    // byte for the lines of a chunked one, so every byte is looked at once
    // and counted once, and the verdict falls on the same byte however the
    // stream was split.
    enum class Step {
        Start,   // between requests: blank lines are passed over
        StartCr, // a carriage return there, its line feed due
        Head,    // the head, up to its empty line
        Body,    // a body of a declared length
        // The chunk-size line: the size in hexadecimal, then extensions
        // (`;name`, `;name=token`, `;name="quoted"`, white space around the
        // `;` and the `=`).
        SizeFirst, Size, BeforeSemicolon, NameStart, Name, AfterName, ValueStart, Token, Quoted, QuotedPair,
        AfterQuoted, SizeLf,
        Data, DataCr, DataLf, // a chunk's data and its line end
        // The trailer: header lines, then the empty line that ends the body.
        TrailerStart, TrailerName, TrailerValue, TrailerLf, FinalLf,
    };

    explicit Parser(RequestLimits limits)
        : limits(limits)
    {
        start();
    }

    void start()
    {
        parser.reset();
        step = Step::Start;
        head.clear();
        body = {};
        limit = limits.maxBodyBytes;
        bodyBytes = 0;
        left = 0;
        chunkSize = 0;
        lineBytes = 0;
    }

    // Takes bytes from `data` up to the end of the request under way; how
    // many it took.
    qsizetype parse(const char* data, qsizetype size)
    {
        qsizetype at = 0;
        while (verdict == Verdict::Fine && !ended && at < size) {
            switch (step) {
            case Step::Start:
            case Step::StartCr:
                at += passBlankLines(data + at, size - at);
                break;
            case Step::Head:
                at += takeHead(data + at, size - at);
                break;
            case Step::Body:
                at += takeBody(data + at, size - at);
                break;
            default:
                at += takeChunked(data + at, size - at);
                break;
            }
        }
        return at;
    }

    qsizetype passBlankLines(const char* data, qsizetype size)
    {
        qsizetype at = 0;
        for (; at < size; ++at) {
            const char c = data[at];
            if (step == Step::StartCr) {
                if (c != '\n') {
                    // Not a blank line: the carriage return opens a head
                    // (which the parser will refuse).
                    head = "\r";
                    step = Step::Head;
                    return at;
                }
                step = Step::Start;
            } else if (c == '\r') {
                step = Step::StartCr;
            } else if (c != '\n') {
                step = Step::Head;
                return at;
            }
        }
        return at;
    }

    // Gathers the head up to its empty line; a head that has not ended
    // within its limit is refused, the byte that reaches the limit counted.
    qsizetype takeHead(const char* data, qsizetype size)
    {
        const qsizetype room = limits.maxHeadBytes - head.size();
        if (room <= 0) {
            verdict = Verdict::HeadTooLarge;
            return 0;
        }
        const qsizetype taken = std::min(size, room);
        const qsizetype from = std::max<qsizetype>(0, head.size() - 3);
        head.append(data, taken);
        const qsizetype end = head.indexOf("\r\n\r\n", from);
        if (end < 0) {
            if (head.size() >= limits.maxHeadBytes)
                verdict = Verdict::HeadTooLarge;
            return taken;
        }
        const qsizetype after = head.size() - (end + 4);
        head.truncate(end + 4);
        verdict = acceptHead(after == 0 && taken == size);
        return taken - after;
    }

    qsizetype takeBody(const char* data, qsizetype size)
    {
        const auto taken = static_cast<qsizetype>(std::min<std::int64_t>(size, left));
        body.append(data, taken);
        bodyBytes += taken;
        left -= taken;
        if (left == 0)
            finishRequest();
        return taken;
    }

    // Reads a chunked body: every byte counts against the body limit, chunk
    // lines and trailer included, and no line may run past its bound.
    qsizetype takeChunked(const char* data, qsizetype size)
    {
        qsizetype at = 0;
        while (at < size && verdict == Verdict::Fine && !ended) {
            if (step == Step::Data) {
                // Its size line made sure that it fits the limit.
                const auto taken = static_cast<qsizetype>(std::min<std::int64_t>(size - at, left));
                body.append(data + at, taken);
                bodyBytes += taken;
                left -= taken;
                at += taken;
                if (left == 0)
                    step = Step::DataCr;
                continue;
            }
            const char c = data[at++];
            if (++bodyBytes > limit) {
                verdict = Verdict::TooLarge;
                break;
            }
            if (step != Step::DataCr && step != Step::DataLf && ++lineBytes > kMaxChunkLine) {
                verdict = Verdict::Malformed;
                break;
            }
            if (!advance(c))
                verdict = Verdict::Malformed;
        }
        return at;
    }

    // One byte of a chunk line, a chunk's line end or the trailer; false
    // when it breaks the grammar.
    bool advance(char c)
    {
        const bool space = c == ' ' || c == '\t';
        switch (step) {
        case Step::SizeFirst:
        case Step::Size: {
            const int digit = hexDigit(c);
            if (digit >= 0) {
                if (chunkSize > (std::numeric_limits<std::uint64_t>::max() >> 4))
                    return false; // past what 64 bits hold
                chunkSize = chunkSize * 16 + static_cast<std::uint64_t>(digit);
                step = Step::Size;
                return true;
            }
            return step == Step::Size && afterSize(c);
        }
        case Step::BeforeSemicolon:
            if (space)
                return true;
            step = Step::NameStart;
            return c == ';';
        case Step::NameStart:
            if (space)
                return true;
            step = Step::Name;
            return isTokenChar(c);
        case Step::Name:
            if (isTokenChar(c))
                return true;
            if (c == '=') {
                step = Step::ValueStart;
                return true;
            }
            if (space) {
                step = Step::AfterName;
                return true;
            }
            return afterSize(c);
        case Step::AfterName:
            if (space)
                return true;
            if (c == '=') {
                step = Step::ValueStart;
                return true;
            }
            step = Step::NameStart;
            return c == ';';
        case Step::ValueStart:
            if (space)
                return true;
            if (c == '"') {
                step = Step::Quoted;
                return true;
            }
            step = Step::Token;
            return isTokenChar(c);
        case Step::Token:
            return isTokenChar(c) || afterSize(c);
        case Step::Quoted:
            if (c == '"')
                step = Step::AfterQuoted;
            else if (c == '\\')
                step = Step::QuotedPair;
            // A line end inside the quotes leaves the quote unclosed.
            return isTextChar(c);
        case Step::QuotedPair:
            step = Step::Quoted;
            return isTextChar(c);
        case Step::AfterQuoted:
            return afterSize(c);
        case Step::SizeLf:
            if (c != '\n')
                return false;
            if (chunkSize == 0) {
                step = Step::TrailerStart;
                lineBytes = 0;
                return true;
            }
            // The data, its line end and the last chunk with the empty line
            // after it must fit.
            if (chunkSize > kMaxChunk || chunkSize + 7 > static_cast<std::uint64_t>(limit - bodyBytes)) {
                verdict = Verdict::TooLarge;
                return true;
            }
            left = static_cast<std::int64_t>(chunkSize);
            step = Step::Data;
            return true;
        case Step::Data:
            return false; // taken in bulk
        case Step::DataCr:
            step = Step::DataLf;
            return c == '\r';
        case Step::DataLf:
            step = Step::SizeFirst;
            chunkSize = 0;
            lineBytes = 0;
            return c == '\n';
        case Step::TrailerStart:
            if (c == '\r') {
                step = Step::FinalLf;
                return true;
            }
            step = Step::TrailerName;
            return isTokenChar(c); // a line that starts with white space folds the one before
        case Step::TrailerName:
            if (c == ':') {
                step = Step::TrailerValue;
                return true;
            }
            return isTokenChar(c);
        case Step::TrailerValue:
            if (c == '\r') {
                step = Step::TrailerLf;
                return true;
            }
            return isTextChar(c);
        case Step::TrailerLf:
            step = Step::TrailerStart;
            lineBytes = 0;
            return c == '\n';
        case Step::FinalLf:
            if (c != '\n')
                return false;
            finishRequest();
            return true;
        default:
            return false;
        }
    }

    // What may follow the size or an extension: another extension, white
    // space before one, or the line end.
    bool afterSize(char c)
    {
        if (c == ';')
            step = Step::NameStart;
        else if (c == ' ' || c == '\t')
            step = Step::BeforeSemicolon;
        else if (c == '\r')
            step = Step::SizeLf;
        else
            return false;
        return true;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // White space, a visible character or one past ASCII: what a quoted
    // extension or a trailer value may hold.
    static bool isTextChar(char c)
    {
        return c == '\t' || c == ' ' || (static_cast<unsigned char>(c) >= 0x21 && c != 0x7f);
    }

    static bool isTokenChar(char c)
    {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            return true;
        return c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    }

    // The whole head to the parser at once; then the rules the parser
    // leaves to its caller, the request's path and limits, and where its
    // body starts. `nothingAfter`: no byte of the body has come yet.
    Verdict acceptHead(bool nothingAfter)
    {
        parser.emplace();
        parser->eager(false); // the body is read here, not by the parser
        parser->header_limit(std::numeric_limits<std::uint32_t>::max()); // the head is within its limit already
        parser->body_limit(std::numeric_limits<std::uint64_t>::max()); // checked here, against the path's limit
        error_code ec;
        const auto took = parser->put(boost::asio::const_buffer(head.constData(), static_cast<std::size_t>(head.size())), ec);
        if (ec || took != static_cast<std::size_t>(head.size()) || !parser->is_header_done())
            return Verdict::Malformed;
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
        const auto length = parser->content_length();
        if (length && *length > static_cast<std::uint64_t>(limit))
            return Verdict::TooLarge;
        const auto expect = message.find(http::field::expect);
        // Asked only while none of the body has come yet.
        continueWanted = !parser->is_done() && nothingAfter && message.version() >= 11 && expect != message.end()
                         && boost::beast::iequals(expect->value(), "100-continue");
        if (parser->is_done()) {
            finishRequest();
        } else if (parser->chunked()) {
            step = Step::SizeFirst;
        } else {
            left = static_cast<std::int64_t>(*length);
            // Room for the declared body at once (its length is within the
            // limit): memory is only taken as its bytes arrive, and never
            // twice their number while the buffer grows.
            body.reserve(static_cast<qsizetype>(left));
            step = Step::Body;
        }
        return Verdict::Fine;
    }

    void finishRequest()
    {
        request.body = std::move(body);
        ended = true;
        continueWanted = false;
        start();
    }

    RequestLimits limits;
    std::optional<http::request_parser<http::empty_body>> parser; // of the head, once it is whole
    Step step = Step::Start;
    QByteArray head; // the bytes of the head so far
    QByteArray body; // the body's data so far, chunks joined
    ReceivedRequest request;
    Verdict verdict = Verdict::Fine;
    bool ended = false;          // a request ended and waits to be taken
    bool continueWanted = false; // its client waits for "100 Continue"
    qsizetype limit = 0;         // body limit of the current request
    std::int64_t bodyBytes = 0;  // bytes after the head so far, chunk lines and trailer included
    std::int64_t left = 0;       // data bytes of the body or of the current chunk still to come
    std::uint64_t chunkSize = 0; // of the chunk whose size line is being read
    qsizetype lineBytes = 0;     // of the chunk or trailer line being read, its line end included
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
    // What follows a request that ends stays with the caller for the next one.
    return d->parse(data, size);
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
    d->start();
    d->request = {};
    d->ended = false;
    d->continueWanted = false;
    if (d->verdict == Verdict::Fine)
        d->verdict = Verdict::Malformed; // nothing more can be read in order
}

bool RequestFraming::takeContinue()
{
    return std::exchange(d->continueWanted, false);
}

RequestFraming::Phase RequestFraming::phase() const
{
    switch (d->step) {
    case Parser::Step::Start:
        return Phase::Idle;
    case Parser::Step::StartCr:
    case Parser::Step::Head:
        return Phase::Head;
    default:
        return Phase::Body;
    }
}

std::int64_t RequestFraming::unfinishedBytes() const
{
    return d->head.size() + d->bodyBytes;
}

bool RequestFraming::onlyBlankLinesIn(const char* data, qsizetype size) const
{
    // Read as `passBlankLines` reads them, from where the framing stands.
    bool lineFeedDue = d->step == Parser::Step::StartCr;
    if (d->ended || d->verdict != Verdict::Fine || (d->step != Parser::Step::Start && !lineFeedDue))
        return size == 0;
    for (qsizetype at = 0; at < size; ++at) {
        const char c = data[at];
        if (lineFeedDue) {
            if (c != '\n')
                return false;
            lineFeedDue = false;
        } else if (c == '\r') {
            lineFeedDue = true;
        } else if (c != '\n') {
            return false;
        }
    }
    return true;
}

} // namespace ovantu::server
