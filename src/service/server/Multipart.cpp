#include "service/server/Multipart.h"

#include <QList>

namespace ovantu::server {
namespace {

// The value of `attribute="..."` (or unquoted) inside a header value.
QByteArray headerAttribute(const QByteArray& header, const QByteArray& attribute)
{
    const QList<QByteArray> pieces = header.split(';');
    for (const QByteArray& piece : pieces) {
        const QByteArray trimmed = piece.trimmed();
        const int eq = trimmed.indexOf('=');
        if (eq < 0 || trimmed.left(eq).trimmed().toLower() != attribute)
            continue;
        QByteArray value = trimmed.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

QByteArray multipartBoundary(const QByteArray& contentType)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    const QByteArray boundary = headerAttribute(contentType, "boundary");
    // RFC 2046 caps a boundary at 70 characters.
    return boundary.size() > 70 ? QByteArray() : boundary;
}

std::optional<std::vector<FormField>> parseMultipart(const QByteArray& body, const QByteArray& boundary)
{
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    std::vector<FormField> fields;
    while (true) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            return fields; // the closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            return std::nullopt;
        FormField field;
        const QList<QByteArray> lines = body.mid(pos, headersEnd - pos).split('\n');
        for (const QByteArray& raw : lines) {
            const QByteArray line = raw.trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                field.name = headerAttribute(value, "name");
                field.fileName = headerAttribute(value, "filename");
            } else if (name == "content-type") {
                field.contentType = value;
            }
        }
        const qsizetype valueStart = headersEnd + 4;
        const qsizetype next = body.indexOf("\r\n" + delimiter, valueStart);
        if (next < 0)
            return std::nullopt;
        field.value = body.mid(valueStart, next - valueStart);
        fields.push_back(std::move(field));
        pos = next + 2;
    }
}

} // namespace ovantu::server
