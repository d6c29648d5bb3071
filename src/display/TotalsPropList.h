// The Summary pane's list without its window: the fifteen totals of one row set as
// read-only cells in four groups. The pane's window (app/FloatingTotalBar) derives from this.
#pragma once

#include "platform/dockkit/core/BCGPPropList.h"

class CPalGridData;
class CTotalsProp;

class CTotalsPropList {
public:
    static constexpr int TOTAL_COUNT = 15;
    static constexpr UINT LIST_ID = 2;

    CTotalsPropList();
    virtual ~CTotalsPropList();
    CTotalsPropList(const CTotalsPropList&) = delete;
    CTotalsPropList& operator=(const CTotalsPropList&) = delete;

    // Makes the list's window under pParent (a plain host: none) and builds the cells;
    // false when the window cannot be made.
    bool CreateList(CBCGPWndHost* pParent);
    void BuildProperties();

    // Gives every cell its total (under the row set's lock); true when any cell changed, so
    // that the pane is repainted once.
    bool UpdateTotals(const CPalGridData& data);

    CBCGPPropList& GetPropList() { return m_wndPropList; }
    // In the order the pane lists them: overall 4, unsold 4, sold 4, realised 3.
    CTotalsProp* GetTotalItem(int nIndex) const;

protected:
    CBCGPPropList m_wndPropList;
    CTotalsProp* m_pTotalItems[TOTAL_COUNT] = {};
};
