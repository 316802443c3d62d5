#!/usr/bin/env python3
"""Expands recurrence rules with python3-dateutil, the reference of the reader's differential test.

Reads one JSON case per line on standard input:
  {"zone": "Europe/Berlin", "dtstart": "20240105T090000", "rule": "FREQ=WEEKLY;COUNT=3",
   "exdates": [unix seconds...], "rdates": [unix seconds...], "from": unix seconds, "to": unix seconds}
and writes one JSON list per line: the instants (unix seconds) at or after "from" and before "to".
Wall times become instants as RFC 5545 reads them: zoneinfo with fold=0 places a skipped time
with the offset before the gap and takes the first of a repeated one.
"""
import datetime
import json
import sys
from zoneinfo import ZoneInfo

from dateutil.rrule import rrulestr, rruleset

UTC = datetime.timezone.utc

for line in sys.stdin:
    case = json.loads(line)
    zone = ZoneInfo(case["zone"])
    start = datetime.datetime.strptime(case["dtstart"], "%Y%m%dT%H%M%S").replace(tzinfo=zone)
    series = rruleset()
    series.rrule(rrulestr(case["rule"], dtstart=start))
    for extra in case.get("rdates", []):
        series.rdate(datetime.datetime.fromtimestamp(extra, tz=UTC))
    for excluded in case["exdates"]:
        series.exdate(datetime.datetime.fromtimestamp(excluded, tz=UTC))
    lower = datetime.datetime.fromtimestamp(case["from"], tz=UTC)
    upper = datetime.datetime.fromtimestamp(case["to"], tz=UTC)
    instants = [int(d.timestamp()) for d in series.between(lower, upper, inc=True)]
    print(json.dumps([t for t in instants if case["from"] <= t < case["to"]]), flush=True)
