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
    constexpr auto P_NONE = ERowFieldPickList::None;
    constexpr auto H_NONE = ERowFieldHistory::None;
    // A text field held in a member, with its setter, and the list it is chosen from.
#define PWK_TEXT(id, input, pick, xml, marks, member, setter)                                      \
    CRowField {                                                                                    \
        id, K_TEXT, input, xml, marks, [](const R& r) -> S { return r.member; }, nullptr, nullptr, \
            [](R& r, S s) { r.setter(s); }, nullptr, [](R& r, S s) { r.member = s; }, nullptr,     \
            0.0, 0.0, pick, H_NONE, 0, nullptr, ERowFieldAnswer::None                              \
    }
    // A number or date input held in a double member, with its setter and the lower end of
    // its typed range.
#define PWK_INPUT(id, kind, input, xml, member, setter, hit, lo)                                   \
    CRowField {                                                                                    \
        id, kind, input, xml, false, nullptr, [](const R& r) { return r.member; }, hit, nullptr,   \
            [](R& r, double d) { r.setter(d); }, nullptr, [](R& r, double d) { r.member = d; },    \
            lo, DBL_MAX, P_NONE, H_NONE, 0, nullptr, ERowFieldAnswer::None                         \
    }
    // A value the row works out.
#define PWK_VALUE(id, kind, member, answer)                                                        \
    CRowField {                                                                                    \
        id, kind, ERowFieldInput::None, nullptr, false, nullptr,                                   \
            [](const R& r) { return r.member; }, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, \
            0.0, P_NONE, H_NONE, 0, nullptr, ERowFieldAnswer::answer                               \
    }
    // A historic value the engine answers under its own id, stored as it comes.
#define PWK_HISTORIC(id, kind, member, history, engineId)                                          \
    CRowField {                                                                                    \
        id, kind, ERowFieldInput::None, nullptr, false, nullptr,                                   \
            [](const R& r) { return r.member; }, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, \
            0.0, P_NONE, history, engineId, &R::member, ERowFieldAnswer::History                   \
    }
    constexpr auto I_TEXT = ERowFieldInput::Text;
    constexpr auto I_NUMBER = ERowFieldInput::Number;
    constexpr auto I_DATE = ERowFieldInput::Date;
    constexpr auto I_PICK = ERowFieldInput::PickList;
    constexpr auto H_LAST = ERowFieldHistory::LastSession;
    constexpr auto H_HOLDING = ERowFieldHistory::HoldingPeriod;
    static const CRowField fields[] = {
        // The document's attributes, in the order it writes them.
        PWK_TEXT(FID_SYMBOL, I_TEXT, P_NONE, "Symbol", true, m_strSymbol, SetSymbol),
        PWK_TEXT(FID_SOURCE, I_PICK, ERowFieldPickList::QuoteSources, "Source", false, m_strSource,
                 SetSource),
        CRowField{FID_BUY_QTY, ERowFieldKind::Quantity, I_NUMBER, "Quantity", false, nullptr,
                  [](const R& r) { return static_cast<double>(r.m_fQuantity); }, nullptr, nullptr,
                  [](R& r, double d) { r.SetQuantity(static_cast<float>(d)); }, nullptr,
                  // A quantity beyond a float's range is a number the row cannot hold: it
                  // reads as 0.
                  [](R& r, double d) {
                      r.m_fQuantity = std::fabs(d) <= FLT_MAX ? static_cast<float>(d) : 0.0f;
                  },
                  // Typed, it is held to what a float can hold, not narrowed to it; a short
                  // position is the Long/Short field's, so it is never below zero.
                  LO_ZERO, FLT_MAX, P_NONE, H_NONE, 0, nullptr, ERowFieldAnswer::None},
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
        PWK_TEXT(FID_HIST_SYMBOL, I_TEXT, P_NONE, "HistoricSymbol", true, m_strHistoricSymbol,
                 SetHistoricSymbol),
        PWK_TEXT(FID_HIST_SOURCE, I_PICK, ERowFieldPickList::HistoricSources, "HistoricSource",
                 false, m_strHistoricSource, SetHistoricSource),
        PWK_TEXT(FID_CUSTOM_TEXT1, I_TEXT, P_NONE, "CustomText1", true, m_strCustomText1,
                 SetCustomText1),
        PWK_INPUT(FID_CUSTOM_VALUE1, K_NUMBER, I_NUMBER, "CustomValue1", m_dCustomValue1,
                  SetCustomValue1, nullptr, LO_ANY),
        // Written only for a short position.
        CRowField{FID_LONG_SHORT, ERowFieldKind::Flag, I_PICK, "Short", false, nullptr,
                  [](const R& r) { return r.m_bShort ? 1.0 : 0.0; }, nullptr,
                  [](R& r, S s) { r.SetShort(s); }, nullptr, nullptr,
                  [](R& r, double d) { r.m_bShort = d != 0; }, 0.0, 0.0,
                  ERowFieldPickList::LongShort, H_NONE, 0, nullptr, ERowFieldAnswer::None},
        // Worked out from the inputs.
        PWK_VALUE(FID_COST, K_NUMBER, m_dCost, None),
        PWK_VALUE(FID_VALUE, K_NUMBER, m_dValue, Price),
        PWK_VALUE(FID_GAIN, K_NUMBER, m_dGain, Price),
        PWK_VALUE(FID_GAIN_PCT, K_NUMBER, m_dGainPercent, Price),
        PWK_VALUE(FID_REALIZED_VALUE, K_NUMBER, m_dRealizedValue, None),
        PWK_VALUE(FID_SELL_GAIN, K_NUMBER, m_dRealizedGain, None),
        PWK_VALUE(FID_SELL_GAIN_PCT, K_NUMBER, m_dRealizedPercent, None),
        // The engine's closes over the holding period, under the daily history's ids.
        PWK_HISTORIC(FID_HIGHEST_CLOSE, K_NUMBER, m_dHighestClose, H_HOLDING,
                     FID_DAY_HIGHEST_CLOSE),
        PWK_VALUE(FID_TRAILING_STOP, K_NUMBER, m_dTrailingDrawdown, History),
        PWK_HISTORIC(FID_LOWEST_CLOSE, K_NUMBER, m_dLowestClose, H_HOLDING, FID_DAY_LOWEST_CLOSE),
        // The historic values as the engine gave them: the last session's close, and the
        // others over the holding period.
        PWK_HISTORIC(FID_DAY_LAST_CLOSE, K_NUMBER, m_dLastClose, H_LAST, FID_DAY_LAST_CLOSE),
        PWK_HISTORIC(FID_DAY_HIGHEST_HIGH, K_NUMBER, m_dHighestHigh, H_HOLDING,
                     FID_DAY_HIGHEST_HIGH),
        PWK_HISTORIC(FID_DAY_LOWEST_LOW, K_NUMBER, m_dLowestLow, H_HOLDING, FID_DAY_LOWEST_LOW),
        PWK_HISTORIC(FID_DAY_HIGHEST_VOLUME, K_NUMBER, m_dHighestVolume, H_HOLDING,
                     FID_DAY_HIGHEST_VOLUME),
        PWK_HISTORIC(FID_DAY_LOWEST_VOLUME, K_NUMBER, m_dLowestVolume, H_HOLDING,
                     FID_DAY_LOWEST_VOLUME),
        PWK_HISTORIC(FID_DAY_HIGHEST_HIGH_DATE, K_DATE, m_dHighestHighDate, H_HOLDING,
                     FID_DAY_HIGHEST_HIGH_DATE),
        PWK_HISTORIC(FID_DAY_LOWEST_LOW_DATE, K_DATE, m_dLowestLowDate, H_HOLDING,
                     FID_DAY_LOWEST_LOW_DATE),
        PWK_HISTORIC(FID_DAY_HIGHEST_CLOSE_DATE, K_DATE, m_dHighestCloseDate, H_HOLDING,
                     FID_DAY_HIGHEST_CLOSE_DATE),
        PWK_HISTORIC(FID_DAY_LOWEST_CLOSE_DATE, K_DATE, m_dLowestCloseDate, H_HOLDING,
                     FID_DAY_LOWEST_CLOSE_DATE),
        PWK_HISTORIC(FID_DAY_HIGHEST_VOLUME_DATE, K_DATE, m_dHighestVolumeDate, H_HOLDING,
                     FID_DAY_HIGHEST_VOLUME_DATE),
        PWK_HISTORIC(FID_DAY_LOWEST_VOLUME_DATE, K_DATE, m_dLowestVolumeDate, H_HOLDING,
                     FID_DAY_LOWEST_VOLUME_DATE),
    };
#undef PWK_TEXT
#undef PWK_INPUT
#undef PWK_VALUE
#undef PWK_HISTORIC
    return fields;
}

const CRowField* CRowFieldTable::Find(int nFieldId) {
    // Indexed once by id: the grid asks for every cell it paints.
    struct Index {
        // Up to the last row field id.
        std::array<const CRowField*, FID_NO_REFRESH + 1> byId{};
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
