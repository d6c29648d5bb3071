#!/usr/bin/env python3
"""Writes the stand-in engine's synthetic sample data into engine/data.

Everything here is invented: fictional companies, random-walk prices. Run it again to
rebuild the same files (the random generator is seeded).

    python3 engine/tools/make-sample-data.py [OUTPUT_DIR]
"""
import datetime
import math
import os
import random
import sys

NOTE = "# Synthetic sample data from engine/tools/make-sample-data.py - not real market data"

# symbol, name, type, start price, yearly drift, yearly volatility, typical volume,
# EPS, dividend per share, shares outstanding
SYMBOLS = [
    ("ACME", "Acme Widgets Sample Corp", "Stock", 42.0, 0.08, 0.25, 1_800_000, 2.10, 0.80, 310e6),
    ("BLUE", "Bluefin Shipping Sample Ltd", "Stock", 18.5, 0.02, 0.35, 950_000, 1.05, 0.40, 120e6),
    ("CRNR", "Cornerstone Foods Sample Inc", "Stock", 63.0, 0.05, 0.18, 1_200_000, 3.40, 1.90, 85e6),
    ("DYNX", "Dynamix Robotics Sample Inc", "Stock", 120.0, 0.15, 0.45, 3_500_000, 1.75, 0.0, 540e6),
    ("ELMR", "Elm River Utilities Sample Co", "Stock", 35.0, 0.03, 0.14, 700_000, 2.20, 1.50, 200e6),
    ("FRST", "Frostline Apparel Sample Corp", "Stock", 27.0, -0.04, 0.30, 800_000, 0.65, 0.20, 95e6),
    ("GLDN", "Golden Orchard Mining Sample plc", "Stock", 9.8, 0.06, 0.50, 4_200_000, 0.30, 0.05, 900e6),
    ("HRBR", "Harbor Light Bank Sample Corp", "Stock", 54.0, 0.04, 0.22, 2_100_000, 4.80, 2.10, 410e6),
    ("KSTL", "Kestrel Aero Sample Holdings", "Stock", 88.0, 0.10, 0.32, 1_500_000, 3.90, 0.60, 150e6),
    ("^SAMPLE", "Sample Composite Index", "Index", 4100.0, 0.07, 0.16, 0, None, None, None),
]

# Sources with history files of their own (the other sources use history/SYMBOL.csv).
SOURCE_FILES = {"MSN": ["ACME", "BLUE"]}

END = datetime.date(2025, 6, 13)
YEARS = 3


def business_days(start, end):
    day = start
    while day <= end:
        if day.weekday() < 5:
            yield day
        day += datetime.timedelta(days=1)


def history(rng, start_price, drift, vol, volume):
    days = list(business_days(END - datetime.timedelta(days=365 * YEARS), END))
    dt = 1 / 252
    close = start_price
    rows = []
    for day in days:
        gap = rng.gauss(0, vol * math.sqrt(dt) * 0.3)
        open_ = close * math.exp(gap)
        ret = (drift - vol * vol / 2) * dt + vol * math.sqrt(dt) * rng.gauss(0, 1)
        new_close = close * math.exp(ret)
        span = abs(rng.gauss(0, vol * math.sqrt(dt) * 0.6))
        high = max(open_, new_close) * (1 + span)
        low = min(open_, new_close) * (1 - abs(rng.gauss(0, vol * math.sqrt(dt) * 0.6)))
        vol_today = int(volume * math.exp(rng.gauss(0, 0.35))) if volume else 0
        rows.append((day, open_, high, low, new_close, vol_today))
        close = new_close
    return rows


def write_history(path, rows, scale=1.0):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(NOTE + "\n")
        f.write("Date,Open,High,Low,Close,Volume\n")
        for day, o, h, l, c, v in rows:
            f.write(f"{day.isoformat()},{o * scale:.2f},{h * scale:.2f},{l * scale:.2f},"
                    f"{c * scale:.2f},{v}\n")


def next_business_day(day):
    day += datetime.timedelta(days=1)
    while day.weekday() >= 5:
        day += datetime.timedelta(days=1)
    return day


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    rng = random.Random(20250613)
    quote_rows = []
    for (symbol, name, kind, price, drift, vol, volume, eps, div, shares) in SYMBOLS:
        rows = history(rng, price, drift, vol, volume)
        write_history(os.path.join(out, "history", symbol + ".csv"), rows)
        for source, symbols in SOURCE_FILES.items():
            if symbol in symbols:
                # Another feed: the same sessions, prices a little apart.
                write_history(os.path.join(out, "history", source, symbol + ".csv"), rows, 1.002)
        day, _, _, _, prev, _ = rows[-1]
        trade_day = next_business_day(day)
        open_ = prev * math.exp(rng.gauss(0, 0.004))
        last = prev * math.exp(rng.gauss(0, vol / math.sqrt(252)))
        high = max(open_, last) * (1 + abs(rng.gauss(0, 0.004)))
        low = min(open_, last) * (1 - abs(rng.gauss(0, 0.004)))
        spread = max(0.01, round(last * 0.0005, 2))
        fundamentals = ["", "", "", "", "", "", "", "", "", "", "", "", ""]
        if eps is not None:
            fundamentals = [
                f"{eps:.2f}", f"{div:.2f}", f"{shares:.0f}", f"{eps * 1.05:.2f}",
                f"{eps * 1.12:.2f}", f"{eps / 4 * 1.02:.2f}", f"{rng.uniform(1, 6):.2f}",
                f"{rng.uniform(0.6, 1.6):.2f}", f"{prev / rng.uniform(1.2, 4.0):.2f}",
                f"{shares * prev / rng.uniform(1.0, 3.5):.0f}",
                f"{shares * prev / rng.uniform(8.0, 15.0):.0f}",
                f"{rng.uniform(2, 15):.2f}", f"{rng.uniform(30, 85):.1f}"]
        quote_rows.append([
            symbol, f'"{name}"', "SMPX", "USD", kind, trade_day.isoformat(), "15:30:00",
            f"{last:.2f}", f"{prev:.2f}", f"{open_:.2f}", f"{high:.2f}", f"{low:.2f}",
            str(int(volume * 0.8)) if volume else "",
            f"{last - spread / 2:.2f}" if volume else "", f"{last + spread / 2:.2f}" if volume else "",
            "300" if volume else "", "500" if volume else "", "100" if volume else "",
        ] + fundamentals)
    header = ("Symbol,Name,Exchange,Currency,Type,Date,Time,Last,PrevClose,Open,High,Low,Volume,"
              "Bid,Ask,BidSize,AskSize,LastSize,EPS,DivShare,SharesOut,EPSCurYear,EPSNextYear,"
              "EPSNextQtr,ShortRatio,Beta,BookValue,Sales,EBITDA,Growth5Y,Institutional")
    with open(os.path.join(out, "quotes.csv"), "w", newline="\n") as f:
        f.write(NOTE + "\n")
        f.write(header + "\n")
        for row in quote_rows:
            f.write(",".join(row) + "\n")


if __name__ == "__main__":
    main()
