#pragma once
// The user record a fake service answers a log-in with, as the service
// sends it.

#include <nlohmann/json.hpp>

namespace ovantu::testing {

inline nlohmann::ordered_json fakeLoginUser()
{
    return nlohmann::ordered_json::parse(R"({"userId":12,"userName":"abcdef@example.com","deptId":0,
        "deptName":null,"nickName":"","roles":[],"avatar":"","token":"T-123","vipType":0,"vipEndTime":0})");
}

} // namespace ovantu::testing
