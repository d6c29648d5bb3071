/*
 * Converts calendar days between wx dates and OLE dates; wx counts months from 0 and OLE from 1,
 * hence the shifts by one.
 */
#include "platform/gdi/wx/WxDates.h"

#include "platform/ole/OleDateTime.h"

DATE DateFromWx(const wxDateTime& day) {
    return COleDateTime(day.GetYear(), day.GetMonth() + 1, day.GetDay(), 0, 0, 0).m_dt;
}

wxDateTime WxFromDate(DATE date) {
    const COleDateTime d(date);
    if (d.GetStatus() != COleDateTime::valid || d.GetYear() < 100)
        return wxDateTime::Today();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d.GetDay()),
                      static_cast<wxDateTime::Month>(d.GetMonth() - 1), d.GetYear());
}
