#include "portfolio/RowFieldTable.h"

#include "platform/ole/OleDateTime.h"
#include "portfolio/PalData.h"
#include "quotes/FieldIds.h"
#include "quotes/NumberHelpers.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace {

constexpr auto K_TEXT = ERowFieldKind::Text;
constexpr auto K_NUMBER = ERowFieldKind::Number;
constexpr auto K_DATE = ERowFieldKind::Date;

// The typed range's lower ends: any number, or none below zero.
constexpr double LO_ANY = -DBL_MAX;
constexpr double LO_ZERO = 0.0;

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

bool Refuse(ERefusedEdit why, ERefusedEdit* pWhy) {
    if (pWhy)
        *pWhy = why;
    return false;
}

} // namespace

bool CRowField::AcceptsTypedNumber(double dValue, ERefusedEdit* pWhy) const {
    if (std::isnan(dValue))
        return Refuse(ERefusedEdit::NotANumber, pWhy);
    if (dValue < dTypedMin)
        return Refuse(ERefusedEdit::BelowZero, pWhy);
    if (dValue > dTypedMax)
        return Refuse(ERefusedEdit::TooLarge, pWhy);
    return true;
}

bool CRowField::ReadTypedText(const std::string& strText, double* pValue,
                              ERefusedEdit* pWhy) const {
    double value = 0.0;
    switch (input) {
    case ERowFieldInput::Number:
        // In the form the cell shows it, the user's, or as the system reads display numbers.
        if (!IsBlank(strText) && !TryParseTypedNumber(strText.c_str(), &value))
            return Refuse(ERefusedEdit::NotANumber, pWhy);
        if (!AcceptsTypedNumber(value, pWhy))
            return false;
        break;
    case ERowFieldInput::Date:
        if (!strText.empty()) {
            COleDateTime parsed;
            if (!parsed.ParseDateTime(strText.c_str()))
                return Refuse(ERefusedEdit::NotADate, pWhy);
            value = parsed.m_dt;
        }
        break;
    default:
        // Texts are taken as typed; the other fields take no typed text.
        return Refuse(ERefusedEdit::NotANumber, pWhy);
    }
    *pValue = value;
    return true;
}

std::span<const CRowField> CRowFieldTable::Fields() {
    using R = CPalData;
    using S = const std::string&;
    // A text field held in a member, with its setter.
#define PWK_TEXT(id, input, xml, marks, member, setter)                                            \
    CRowField {                                                                                    \
        id, K_TEXT, input, xml, marks, [](const R& r) -> S { return r.member; }, nullptr, nullptr, \
            [](R& r, S s) { r.setter(s); }, nullptr, [](R& r, S s) { r.member = s; }, nullptr,     \
            0.0, 0.0, ERowFieldAnswer::None                                                        \
    }
    // A number or date input held in a double member, with its setter and the lower end of
    // its typed range.
#define PWK_INPUT(id, kind, input, xml, member, setter, hit, lo)                                   \
    CRowField {                                                                                    \
        id, kind, input, xml, false, nullptr, [](const R& r) { return r.member; }, hit, nullptr,   \
            [](R& r, double d) { r.setter(d); }, nullptr, [](R& r, double d) { r.member = d; },    \
            lo, DBL_MAX, ERowFieldAnswer::None                                                     \
    }
    // A value the row works out or the engine gives.
#define PWK_VALUE(id, kind, member, answer)                                                        \
    CRowField {                                                                                    \
        id, kind, ERowFieldInput::None, nullptr, false, nullptr,                                   \
            [](const R& r) { return r.member; }, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, \
            0.0, ERowFieldAnswer::answer                                                           \
    }
    constexpr auto I_TEXT = ERowFieldInput::Text;
    constexpr auto I_NUMBER = ERowFieldInput::Number;
    constexpr auto I_DATE = ERowFieldInput::Date;
    constexpr auto I_PICK = ERowFieldInput::PickList;
    static const CRowField fields[] = {
        // The document's attributes, in the order it writes them.
        PWK_TEXT(FID_SYMBOL, I_TEXT, "Symbol", true, m_strSymbol, SetSymbol),
        PWK_TEXT(FID_SOURCE, I_PICK, "Source", false, m_strSource, SetSource),
        CRowField{FID_BUY_QTY, ERowFieldKind::Quantity, I_NUMBER, "Quantity", false, nullptr,
                  [](const R& r) { return static_cast<double>(r.m_fQuantity); }, nullptr, nullptr,
                  [](R& r, double d) { r.SetQuantity(static_cast<float>(d)); }, nullptr,
                  // A quantity beyond a float's range is a number the row cannot hold: it
                  // reads as 0.
                  [](R& r, double d) {
                      r.m_fQuantity = std::fabs(d) <= FLT_MAX ? static_cast<float>(d) : 0.0f;
                  },
                  // Typed, it is held to what a float can hold, not narrowed to it.
                  LO_ZERO, FLT_MAX, ERowFieldAnswer::None},
        PWK_INPUT(FID_PURCHASE_PRICE, K_NUMBER, I_NUMBER, "Price", m_dPrice, SetPrice, nullptr,
                  LO_ZERO),
        PWK_INPUT(FID_BUY_FEES, K_NUMBER, I_NUMBER, "Fees", m_dFees, SetFees, nullptr, LO_ZERO),
        PWK_INPUT(FID_PURCHASE_DATE, K_DATE, I_DATE, "Date", m_dDate, SetDate, nullptr, LO_ANY),
        PWK_INPUT(FID_SELL_PRICE, K_NUMBER, I_NUMBER, "SellPrice", m_dSellPrice, SetSellPrice,
                  nullptr, LO_ZERO),
        PWK_INPUT(FID_SELL_FEES, K_NUMBER, I_NUMBER, "SellFees", m_dSellFees, SetSellFees, nullptr,
                  LO_ZERO),
        PWK_INPUT(FID_SELL_DATE, K_DATE, I_DATE, "SellDate", m_dSellDate, SetSellDate, nullptr,
                  LO_ANY),
        PWK_INPUT(
            FID_ALERT_HIGH, K_NUMBER, I_NUMBER, "AlertHigh", m_dAlertHigh, SetAlertHigh,
            [](const R& r) { return r.m_bAlertHighHit; }, LO_ANY),
        PWK_INPUT(
            FID_ALERT_LOW, K_NUMBER, I_NUMBER, "AlertLow", m_dAlertLow, SetAlertLow,
            [](const R& r) { return r.m_bAlertLowHit; }, LO_ANY),
        PWK_INPUT(
            FID_ALERT_TS_PCT, K_NUMBER, I_NUMBER, "AlertTrailingStop", m_dAlertTrailingStop,
            SetAlertTrailingStop, [](const R& r) { return r.m_bAlertTrailingStopHit; }, LO_ANY),
        PWK_TEXT(FID_HIST_SYMBOL, I_TEXT, "HistoricSymbol", true, m_strHistoricSymbol,
                 SetHistoricSymbol),
        PWK_TEXT(FID_HIST_SOURCE, I_PICK, "HistoricSource", false, m_strHistoricSource,
                 SetHistoricSource),
        PWK_TEXT(FID_CUSTOM_TEXT1, I_TEXT, "CustomText1", true, m_strCustomText1, SetCustomText1),
        PWK_INPUT(FID_CUSTOM_VALUE1, K_NUMBER, I_NUMBER, "CustomValue1", m_dCustomValue1,
                  SetCustomValue1, nullptr, LO_ANY),
        // Written only for a short position.
        CRowField{FID_LONG_SHORT, ERowFieldKind::Flag, I_PICK, "Short", false, nullptr,
                  [](const R& r) { return r.m_bShort ? 1.0 : 0.0; }, nullptr,
                  [](R& r, S s) { r.SetShort(s); }, nullptr, nullptr,
                  [](R& r, double d) { r.m_bShort = d != 0; }, 0.0, 0.0, ERowFieldAnswer::None},
        // Worked out from the inputs.
        PWK_VALUE(FID_COST, K_NUMBER, m_dCost, None),
        PWK_VALUE(FID_VALUE, K_NUMBER, m_dValue, Price),
        PWK_VALUE(FID_GAIN, K_NUMBER, m_dGain, Price),
        PWK_VALUE(FID_GAIN_PCT, K_NUMBER, m_dGainPercent, Price),
        PWK_VALUE(FID_REALIZED_VALUE, K_NUMBER, m_dRealizedValue, None),
        PWK_VALUE(FID_SELL_GAIN, K_NUMBER, m_dRealizedGain, None),
        PWK_VALUE(FID_SELL_GAIN_PCT, K_NUMBER, m_dRealizedPercent, None),
        PWK_VALUE(FID_HIGHEST_CLOSE, K_NUMBER, m_dHighestClose, History),
        PWK_VALUE(FID_TRAILING_STOP, K_NUMBER, m_dTrailingDrawdown, History),
        PWK_VALUE(FID_LOWEST_CLOSE, K_NUMBER, m_dLowestClose, History),
        // The historic values over the holding period, as the engine gave them.
        PWK_VALUE(FID_DAY_LAST_CLOSE, K_NUMBER, m_dLastClose, History),
        PWK_VALUE(FID_DAY_HIGHEST_HIGH, K_NUMBER, m_dHighestHigh, History),
        PWK_VALUE(FID_DAY_LOWEST_LOW, K_NUMBER, m_dLowestLow, History),
        PWK_VALUE(FID_DAY_HIGHEST_VOLUME, K_NUMBER, m_dHighestVolume, History),
        PWK_VALUE(FID_DAY_LOWEST_VOLUME, K_NUMBER, m_dLowestVolume, History),
        PWK_VALUE(FID_DAY_HIGHEST_HIGH_DATE, K_DATE, m_dHighestHighDate, History),
        PWK_VALUE(FID_DAY_LOWEST_LOW_DATE, K_DATE, m_dLowestLowDate, History),
        PWK_VALUE(FID_DAY_HIGHEST_CLOSE_DATE, K_DATE, m_dHighestCloseDate, History),
        PWK_VALUE(FID_DAY_LOWEST_CLOSE_DATE, K_DATE, m_dLowestCloseDate, History),
        PWK_VALUE(FID_DAY_HIGHEST_VOLUME_DATE, K_DATE, m_dHighestVolumeDate, History),
        PWK_VALUE(FID_DAY_LOWEST_VOLUME_DATE, K_DATE, m_dLowestVolumeDate, History),
    };
#undef PWK_TEXT
#undef PWK_INPUT
#undef PWK_VALUE
    return fields;
}

const CRowField* CRowFieldTable::Find(int nFieldId) {
    // Indexed once by id: the grid asks for every cell it paints.
    struct Index {
        std::array<const CRowField*, 1041> byId{};
        Index() {
            for (const CRowField& f : Fields())
                byId[static_cast<std::size_t>(f.nId)] = &f;
        }
    };
    static const Index index;
    if (nFieldId < 0 || nFieldId >= static_cast<int>(index.byId.size()))
        return nullptr;
    return index.byId[static_cast<std::size_t>(nFieldId)];
}
