// The date reader either refuses a text or gives a valid date that formats and reads back.
#include "platform/ole/OleDateTime.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    COleDateTime date;
    if (!date.ParseDateTime(text.c_str()))
        return 0;
    if (date.GetStatus() != COleDateTime::valid)
        std::abort();
    COleDateTime again;
    if (!again.ParseDateTime(date.Format("%d-%b-%Y").c_str()) || again.m_dt != date.m_dt)
        std::abort();
    return 0;
}
