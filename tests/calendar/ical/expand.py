# Prints the occurrence dates of every VEVENT of an iCalendar file, as python-icalendar
# and dateutil read it: "UID YYYY-MM-DD YYYY-MM-DD ...", up to the end of 2038.
import sys
from datetime import date, datetime, timedelta

from dateutil import tz
from dateutil.rrule import rruleset, rrulestr
from icalendar import Calendar


def aware(value, zone):
    if not isinstance(value, datetime):
        return datetime(value.year, value.month, value.day)
    wall = value.replace(tzinfo=None)
    return wall.replace(tzinfo=zone) if zone is not None else wall


def values(event, name):
    found = event.get(name)
    if found is None:
        return []
    lists = found if isinstance(found, list) else [found]
    return [d.dt for item in lists for d in item.dts]


calendar = Calendar.from_ical(open(sys.argv[1], 'rb').read())
for event in calendar.walk('VEVENT'):
    start = event['DTSTART']
    tzid = start.params.get('TZID')
    zone = tz.gettz(tzid) if tzid else None
    first = aware(start.dt, zone)
    end = aware(datetime(2038, 12, 31, 23, 59, 59), zone)
    dates = rruleset()
    dates.rdate(first)
    if 'RRULE' in event:
        dates.rrule(rrulestr(event['RRULE'].to_ical().decode(), dtstart=first))
    for value in values(event, 'RDATE'):
        dates.rdate(aware(value, zone))
    for value in values(event, 'EXDATE'):
        dates.exdate(aware(value, zone))
    days = sorted({d.date() for d in dates.between(aware(datetime(1900, 1, 1), zone), end, inc=True)})
    print(str(event['UID']), ' '.join(d.isoformat() for d in days))
