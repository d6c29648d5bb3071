// The program's command ids, resource ids and fixed texts, as the menus, toolbar, string
// table and handlers share them.
#pragma once

#include "platform/WinTypes.h"

// Resources of the main frame and the document template.
constexpr UINT IDR_MAINFRAME = 128;
// The initial drop-down menu of the toolbar's "Move Row To Tab" button.
constexpr UINT IDR_MOVE_ROW_TO_TAB_MENU = 139;

// The program's own commands.
constexpr UINT ID_ADD_TAB = 32772;
constexpr UINT ID_RENAME_TAB = 32773;
constexpr UINT ID_VIEW_SUMMARY = 32779;
constexpr UINT ID_PREFERENCES = 32781;
constexpr UINT ID_VIEW_FIELDLIST = 32785;
constexpr UINT ID_MOVE_ROW_UP = 32786;
constexpr UINT ID_MOVE_ROW_DOWN = 32787;
constexpr UINT ID_MOVE_ROW_TO_TAB = 32789;
constexpr UINT ID_TABS_PLACEHOLDER = 32794;
// One command per tab index 0 to 255 in the "Move Row To Tab" lists.
constexpr UINT ID_MOVE_ROW_TO_TAB_FIRST = 8192;
constexpr UINT ID_MOVE_ROW_TO_TAB_LAST = ID_MOVE_ROW_TO_TAB_FIRST + 255;

// The framework's commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_FILE_MRU_FILE4 = 57619;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP_INDEX = 57666;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;

// String resource 57344 and the fields of the document string (resource 128).
constexpr const char* PWK_APP_NAME = "vekPallwick";
constexpr const char* PWK_FILTER_NAME = "vekPallwick Files (*.pwk)";
constexpr const char* PWK_FILE_EXT = ".pwk";
constexpr const char* PWK_FILE_TYPE_ID = "vekPallwick.Document";
constexpr const char* PWK_FILE_TYPE_NAME = "vekPallwick.Document";
// The company name that selects the registry key Software\Torvan\vekPallwick.
constexpr const char* PWK_REGISTRY_COMPANY = "Torvan";
// The single-instance mutex: the same name in every copy of the program.
constexpr const char* PWK_INSTANCE_MUTEX = "{6C1E7A52-3B9D-4F08-A4E1-92D5C07B3F6A}";
// String resource 100, shown when the start-up of the object services fails.
constexpr const char* PWK_OLE_INIT_FAILED = "OLE initialization failed.  Make sure that the OLE "
                                            "libraries are the correct version.";
// The help book and its main topic.
constexpr const char* PWK_HELP_BOOK = "vek.hhp";
constexpr const char* PWK_HELP_TOPIC = "Pallwick.htm";
