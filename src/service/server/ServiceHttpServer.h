#pragma once

#include "service/server/ServiceCore.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

namespace ovantu::server {

// Hands every HTTP request to the core and writes its answer. An answer may
// come later (a log-in's password check runs on another thread); the answers
// of one connection are written in the order of its requests all the same.
class ServiceHttpServer final : public QAbstractHttpServer {
public:
    explicit ServiceHttpServer(ServiceCore& core, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // The answers of one connection not yet written, oldest first.
    struct Outbox {
        std::uint64_t first = 0; // number of the oldest request in `answers`
        std::uint64_t next = 0;  // number the next request gets
        std::deque<std::optional<QByteArray>> answers;
    };
    void deliver(const QPointer<QTcpSocket>& socket, std::uint64_t number, QByteArray answer);

    ServiceCore& m_core;
    std::map<QTcpSocket*, Outbox> m_outboxes;
};

} // namespace ovantu::server
