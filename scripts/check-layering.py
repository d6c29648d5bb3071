#!/usr/bin/env python3
"""Fails, naming file and line, when an include in src/ or engine/ crosses a forbidden edge.

Dependencies point one way: platform <- quotes <- grid, portfolio <- display <- app (grid and
portfolio do not include each other; the stand-in engine program stands on platform and
quotes' constants). Within platform the two window kits (gridkit, dockkit) never include each
other, and nothing else in platform includes a kit; the two folders every layer stands on,
text (encoding, trimming, links) and file (whole-file reading, atomic replacement), include no
other platform folder (file only text). wx headers appear only in wx/ folders and in app/:
gdi, the kits' cores, quotes/, portfolio/ and display/ build without a display. GTK and cairo
headers appear only in the toolkit port (platform/gdi/wx/gtk) and in app/: the wx halves of gdi
and of the kits read as wx code.

Two rules name places: the portfolio document (portfolio/PortfolioDocument) reads and writes
the document file, so the view (app/vekPallwickView*) includes no file library, no XML parser
and no file stream; and the portfolio model is handed its options (portfolio/PalDataOptions),
so no file under portfolio/ names the program-wide options object, theGlobalOptions.

    python3 scripts/check-layering.py [ROOT]
"""
import os
import re
import sys

LAYERS = {"platform": 0, "quotes": 1, "grid": 2, "portfolio": 2, "display": 3, "app": 4}
# Who a layer may include besides itself and the layers below it (by rank).
SIBLINGS_FORBIDDEN = {("grid", "portfolio"), ("portfolio", "grid")}
KITS = ("gridkit", "dockkit")
# The platform folders every layer uses, and the platform folders each may include.
BASE = {"text": (), "file": ("text",)}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TOOLKIT = re.compile(r"^(wx|gtk|gdk|glib-object)/|^gtk/|^gdk/")
# The toolkit under wx, called only from its port folder (and from the application).
PORT_HEADER = re.compile(r"^(gtk|gdk)/|^cairo(\.h$|-|/)")
PORT_FOLDER = "src/platform/gdi/wx/gtk/"
# The view builds its grids from the document and hands their state back; the document reads
# and writes the file.
VIEW_FILE = re.compile(r"^src/app/vekPallwickView\w*\.(h|cpp)$")
VIEW_FORBIDDEN = re.compile(r"^platform/file/|^platform/xmlkit/OXParser\.h$|^fstream$")
# The portfolio model is handed its options.
MODEL_FOLDER = "src/portfolio/"
GLOBAL_OPTIONS = re.compile(r"\btheGlobalOptions\b")


def component(rel):
    """('platform', 'gridkit') for src/platform/gridkit/..., ('grid', None) for src/grid/x.h,
    ('engine', None) for the engine program; None outside the layered tree."""
    parts = rel.split("/")
    if parts[0] == "engine":
        return ("engine", None)
    if parts[0] != "src" or len(parts) < 3:
        return None
    top = parts[1]
    if top == "platform":
        return ("platform", parts[2] if len(parts) > 3 else None)
    return (top, None)


def may_use_toolkit(rel):
    parts = rel.split("/")
    return "wx" in parts[:-1] or (len(parts) > 1 and parts[1] == "app")


def may_use_port(rel):
    return rel.startswith(PORT_FOLDER) or rel.startswith("src/app/")


def check_edge(src, dst):
    """A reason why src may not include dst, or None."""
    (slayer, skit), (dlayer, dkit) = src, dst
    if slayer == "engine":
        if dlayer == "platform" or dst == ("quotes", None):
            return None
        return "the engine program stands on platform and quotes only"
    if dlayer == "engine":
        return "nothing includes the engine program"
    if slayer not in LAYERS or dlayer not in LAYERS:
        return None  # a folder the rules do not know yet
    if LAYERS[dlayer] > LAYERS[slayer]:
        return f"{slayer} is below {dlayer}"
    if (slayer, dlayer) in SIBLINGS_FORBIDDEN:
        return f"{slayer} and {dlayer} do not include each other"
    if slayer == "platform" and dlayer == "platform" and skit in BASE and dkit != skit and \
            dkit not in BASE[skit]:
        if not BASE[skit]:
            return f"platform/{skit} includes no other platform folder"
        return f"platform/{skit} stands on " + " and ".join(f"platform/{k}" for k in BASE[skit]) + " only"
    if slayer == "platform" and dlayer == "platform" and dkit in KITS and skit != dkit:
        if skit in KITS:
            return "the window kits do not include each other"
        return f"platform/{skit} does not include a window kit"
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    for top in ("src", "engine"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".inc")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                src = component(rel)
                if src is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if rel.startswith(MODEL_FOLDER) and GLOBAL_OPTIONS.search(line):
                            faults.append(f"{rel}:{number}: theGlobalOptions: the portfolio model "
                                          "is handed its options (portfolio/PalDataOptions)")
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, header = m.groups()
                        if VIEW_FILE.match(rel) and VIEW_FORBIDDEN.match(header):
                            faults.append(f"{rel}:{number}: {header}: the view does no file input "
                                          "or output (portfolio/PortfolioDocument does)")
                            continue
                        if kind == "<":
                            if TOOLKIT.match(header) and not may_use_toolkit(rel):
                                faults.append(f"{rel}:{number}: <{header}>: only wx/ folders and "
                                              "app/ include toolkit headers")
                            elif PORT_HEADER.match(header) and rel.startswith("src/") and \
                                    not may_use_port(rel):
                                faults.append(f"{rel}:{number}: <{header}>: only {PORT_FOLDER} and "
                                              "app/ include GTK and cairo headers")
                            continue
                        target = os.path.join(root, "src", header)
                        if not os.path.exists(target):
                            continue  # a header beside the file (the engine program's own)
                        dst = component("src/" + header)
                        if dst is None:
                            continue
                        reason = check_edge(src, dst)
                        if not reason and not may_use_toolkit(rel) and \
                                may_use_toolkit("src/" + header):
                            reason = f"a wx header, and {rel.rsplit('/', 1)[0]} builds without a display"
                        if reason:
                            faults.append(f'{rel}:{number}: "{header}": {reason}')
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} fault(s): forbidden includes or names")
        return 1
    print("layering: every include follows the dependency rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
