#pragma once

#include "base/DebugLog.h"
#include "service/ApiClient.h"
#include "service/ServiceFeedback.h"
#include "service/records/ServiceRecords.h"

#include <exception>
#include <string>

namespace ovantu {

// Runs `step` on a passed reply; a reply that a record reader rejects (or any
// other failure of the step) ends the operation there: the overlay goes, the
// failure is logged, and nothing after it runs.
template <typename Step>
void withReadableReply(const char* operation, const ApiReply& reply, Step&& step)
{
    try {
        step(reply.body);
    } catch (const std::exception& error) {
        serviceFeedback().dismissLoading();
        debugLog(std::string(operation) + " failed: " + error.what());
    }
}

// Failure continuation of the callers that only log a transport failure.
inline ApiClient::FailureHandler logFailure(const char* operation)
{
    return [operation](const QString& message) {
        debugLog(std::string(operation) + " failed: " + message.toStdString());
    };
}

// "---<code>---<msg>", the line every account and case call writes.
template <typename T>
void logEnvelope(const ApiResponse<T>& response)
{
    debugLog("---" + std::to_string(response.code) + "---" + response.msg);
}

} // namespace ovantu
