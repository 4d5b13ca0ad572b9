/*
 * Converts the instrument's month/day/year and hour:minute:second texts into seconds since the
 * Unix epoch, using std::chrono civil days. It also converts such seconds back into "YYYY-MM-DD
 * HH:MM:SS" text. parseDateText reads that year-first form, with or without a time, and rebuilds
 * it as month/day/year texts. Those texts then pass through recordedTime, so both inputs are
 * checked by the same rules.
 */
#include "analysis/RecordedTime.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace {

// Only spaces are trimmed; a tab stays and makes threeNumbers fail.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Splits text at sep into exactly three runs of one or two digits, the last
// of up to lastMax digits.
bool threeNumbers(std::string_view text, char sep, int lastMax, std::array<int, 3>& out)
{
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        const int maxDigits = part == 2 ? lastMax : 2;
        int value = 0;
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Leading zeros count as digits, so "007" is too long for a two-digit part.
            if (++digits > maxDigits)
                return false;
            value = value * 10 + (text[at] - '0');
            ++at;
        }
        if (digits == 0)
            return false;
        out[static_cast<std::size_t>(part)] = value;
        if (part < 2) {
            if (at >= text.size() || text[at] != sep)
                return false;
            ++at;
        }
    }
    // Anything after the last number rejects the text: "1/2/2020x" is false.
    return at == text.size();
}

} // namespace

std::optional<std::int64_t> recordedTime(std::string_view date, std::string_view time)
{
    date = trimmed(date);
    time = trimmed(time);
    std::array<int, 3> d{};
    std::array<int, 3> t{};
    if (!threeNumbers(date, '/', 4, d) || !threeNumbers(time, ':', 2, t))
        return std::nullopt;
    // After threeNumbers succeeds the text ends in digits, so this counts the year digits.
    // "3/4/25" gives 2025 and "3/4/69" gives 1969. A one- or three-digit year is rejected.
    const std::size_t yearDigits = date.size() - date.rfind('/') - 1;
    int year = d[2];
    if (yearDigits == 2)
        year += year >= 69 ? 1900 : 2000;
    else if (yearDigits != 4)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{year}, month{static_cast<unsigned>(d[0])},
                             day{static_cast<unsigned>(d[1])}};
    // ok() rejects month 0, day 0 and days past the month's end, such as 2/30.
    if (!ymd.ok() || t[0] > 23 || t[1] > 59 || t[2] > 59)
        return std::nullopt;
    const auto days = sys_days{ymd}.time_since_epoch().count();
    // Example: 1/2/1970 0:00:05 is day 1, so the result is 86405. Dates before 1970 give negative
    // seconds.
    return std::int64_t{days} * 86400 + t[0] * 3600 + t[1] * 60 + t[2];
}

std::string recordedTimeText(std::int64_t seconds)
{
    using namespace std::chrono;
    const sys_seconds at{std::chrono::seconds{seconds}};
    // floor rounds towards negative infinity, so -1 gives 1969-12-31 23:59:59 rather than a
    // negative time of day.
    const sys_days day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss hms{at - day};
    const int year = static_cast<int>(ymd.year());
    // put writes fixed widths of non-negative digits, so years outside 0..9999 go through snprintf
    // instead.
    if (year < 0 || year > 9999) {
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", year, static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                      static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
        return text;
    }
    // "YYYY-MM-DD HH:MM:SS" by hand: a summary writes one per stroke.
    std::string text = "0000-00-00 00:00:00";
    // Writes value's last width digits right to left, starting at from; any higher digits are
    // dropped.
    const auto put = [&text](std::size_t from, int value, int width) {
        for (std::size_t i = from + static_cast<std::size_t>(width); i-- > from; value /= 10)
            text[i] = static_cast<char>('0' + value % 10);
    };
    put(0, year, 4);
    put(5, static_cast<int>(static_cast<unsigned>(ymd.month())), 2);
    put(8, static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
    put(11, static_cast<int>(hms.hours().count()), 2);
    put(14, static_cast<int>(hms.minutes().count()), 2);
    put(17, static_cast<int>(hms.seconds().count()), 2);
    return text;
}

std::optional<std::int64_t> parseDateText(const std::string& text, bool endOfDay)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The trailing %c only matches when something follows the day, so 3 means a date alone.
    const int date = std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail);
    if (date == 3) {
        // With endOfDay set, a bare date covers the whole day: 23:59:59 instead of 00:00:00.
        hour = endOfDay ? 23 : 0;
        minute = second = endOfDay ? 59 : 0;
    } else {
        const int full =
            std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail);
        // 5 fields means no seconds and 6 means a full time. A trailing character gives 7 and a
        // broken time gives fewer, and both are rejected.
        if (full != 5 && full != 6)
            return std::nullopt;
        if (full == 5)
            second = endOfDay ? 59 : 0;
    }
    // The instrument's own texts, read by the one rule for them.
    return recordedTime(std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year),
                        std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second));
}
