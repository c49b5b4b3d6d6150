#pragma once
// The spy request that the dictionary list sends to the main frame (User
// 500): the variable to add to the spy list and where it lives.
#include <cstdint>
#include <string>

// The frame's private message of the request (WM_USER + 500).
enum : uint32_t { ZAM_MSG_SPY_VARIABLE = 1524 };

struct Zam_SSpyRequest {
    std::string strText1;      // the program name
    std::string strText2;      // the project folder
    std::string strText3;      // the configuration name
    std::string strText4;      // the resource name
    int32_t lNumber1 = 0;      // the resource reference
    int32_t lNumber2 = 0;      // the program reference
    int32_t lNumber3 = 0;      // the configuration reference
    std::string strVariable1;  // the variable's name
    std::string strVariable2;  // its type or value text as the list fills it
};
