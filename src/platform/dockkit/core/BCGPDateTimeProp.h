// A date (and time) line of a property list, with the date control its edit uses.
#pragma once

#include "platform/dockkit/core/BCGPProp.h"
#include "platform/ole/OleDateTime.h"

// The date control of a date line's edit: the date being edited and what the control shows
// (date, time, a drop-down calendar). The list's window shows it on screen.
class CBCGPDateTimeCtrl {
public:
    enum : UINT {
        DTM_SPIN = 0x01,
        DTM_DROPCALENDAR = 0x02,
        DTM_DATE = 0x04,
        DTM_TIME = 0x08,
        DTM_CHECKBOX = 0x10,
        DTM_TIME24H = 0x20,
        DTM_CHECKED = 0x40,
    };

    void SetState(UINT nFlags) { m_nFlags = nFlags; }
    UINT GetState() const { return m_nFlags; }
    void SetDate(const COleDateTime& date) { m_date = date; }
    const COleDateTime& GetDate() const { return m_date; }

    // The control's text of a date: the date and/or the time in the user's short forms.
    std::string FormatDate(const COleDateTime& date) const;
    // Reads what FormatDate writes and what users type; false when it is no date.
    bool ParseDate(const std::string& strText, COleDateTime& date) const;

private:
    UINT m_nFlags = DTM_DATE | DTM_TIME | DTM_DROPCALENDAR;
    COleDateTime m_date;
};

class CBCGPDateTimeProp : public CBCGPProp {
public:
    CBCGPDateTimeProp(const std::string& strName, const COleDateTime& date,
                      const std::string& strDescr = std::string(), DWORD_PTR dwData = 0,
                      UINT nFlags = CBCGPDateTimeCtrl::DTM_DATE | CBCGPDateTimeCtrl::DTM_TIME |
                                    CBCGPDateTimeCtrl::DTM_DROPCALENDAR);

    // The value as a VT_DATE; the date control follows it.
    void SetDate(COleDateTime date);
    COleDateTime GetDate() const;
    UINT GetFlags() const { return m_nFlags; }
    const CBCGPDateTimeCtrl& GetDateTimeCtrl() const { return m_wndDateTime; }

    // A date picked in the drop-down calendar (the time of day is kept).
    bool SetEditDate(const COleDateTime& date);

    std::string FormatProperty() override;
    bool OnEdit(LPPOINT lptClick) override;
    bool PushChar(UINT nChar) override;
    bool TextToVar(const std::string& strText) override;
    bool HasButton() const override;
    void OnClickButton(CPoint point) override;
    void SetValue(const VARIANT& varValue) override;

protected:
    CBCGPDateTimeCtrl m_wndDateTime;
    UINT m_nFlags;
};
