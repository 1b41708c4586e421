#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace ovantu::server {

// One field of a multipart/form-data body.
struct FormField {
    QByteArray name;
    QByteArray fileName; // empty for a plain field
    QByteArray contentType;
    QByteArray value;
};

// The boundary named by a Content-Type header ("multipart/form-data;
// boundary=..." with or without quotes), or empty when it names none.
QByteArray multipartBoundary(const QByteArray& contentType);

// The fields in order, or nullopt for a body that does not follow the format.
std::optional<std::vector<FormField>> parseMultipart(const QByteArray& body, const QByteArray& boundary);

} // namespace ovantu::server
