// The engine's fixed D-Bus face and the names of its five notices. Shared by the client
// transport and the stand-in engine program.
#pragma once

#include <string_view>

constexpr const char VEK_ENGINE_BUS_NAME[] = "com.torvan.VekEngine1";
constexpr const char VEK_ENGINE_OBJECT_PATH[] = "/com/torvan/VekEngine1";
constexpr const char VEK_ENGINE_INTERFACE[] = "com.torvan.VekEngine1";
constexpr const char VEK_ENGINE_NOTICE_SIGNAL[] = "Notice";

// The notice names, in code order: a notice's code is its position here.
constexpr const char VEKMESSAGE_HAVENEWDAYDATA[] = "VEKMESSAGE_HAVENEWDAYDATA";
constexpr const char VEKMESSAGE_HAVENEWHISTDATA[] = "VEKMESSAGE_HAVENEWHISTDATA";
constexpr const char VEKMESSAGE_HISTUPTODATE[] = "VEKMESSAGE_HISTUPTODATE";
constexpr const char VEKMESSAGE_EXCELNOTICE[] = "VEKMESSAGE_EXCELNOTICE";
constexpr const char VEKMESSAGE_RELOADRGISTRY[] = "VEKMESSAGE_RELOADRGISTRY";

constexpr int VEK_ENGINE_MESSAGE_COUNT = 5;

// The notices' codes, as the client hands them on.
enum EEngineNotice : short {
    ENGINE_NOTICE_NEW_DAY_DATA = 0,  // VEKMESSAGE_HAVENEWDAYDATA
    ENGINE_NOTICE_NEW_HIST_DATA = 1, // VEKMESSAGE_HAVENEWHISTDATA
    ENGINE_NOTICE_HIST_UP_TO_DATE = 2,
    ENGINE_NOTICE_EXCEL = 3,
    ENGINE_NOTICE_RELOAD_SETTINGS = 4, // the engine's settings in the registry changed
};
static_assert(ENGINE_NOTICE_RELOAD_SETTINGS + 1 == VEK_ENGINE_MESSAGE_COUNT);

constexpr const char* const g_rgEngineMessageNames[VEK_ENGINE_MESSAGE_COUNT] = {
    VEKMESSAGE_HAVENEWDAYDATA, VEKMESSAGE_HAVENEWHISTDATA, VEKMESSAGE_HISTUPTODATE,
    VEKMESSAGE_EXCELNOTICE, VEKMESSAGE_RELOADRGISTRY};

// The code 0 to 4 of a notice name (exact spelling), -1 for any other text.
constexpr int EngineMessageCodeFromName(std::string_view name) {
    for (int i = 0; i < VEK_ENGINE_MESSAGE_COUNT; ++i)
        if (name == g_rgEngineMessageNames[i])
            return i;
    return -1;
}

// The name of a code, or nullptr outside 0 to 4.
constexpr const char* EngineMessageNameFromCode(int nCode) {
    return nCode >= 0 && nCode < VEK_ENGINE_MESSAGE_COUNT ? g_rgEngineMessageNames[nCode] : nullptr;
}
