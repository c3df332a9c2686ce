/*
 * Turns values into named fields of text and prints rows of them as CSV or JSON. The builders
 * format each value once, and both printers read that same text, so a number has the same digits
 * in either format. A field's kind matters to JSON alone, where it decides between a bare number,
 * a quoted string and an array. Nothing is kept between calls: the caller prints the CSV header
 * and gives later rows the same fields in the same order.
 */
#include "stats/data_rows.h"

#include <float.h>
#include <math.h>
#include <stdlib.h>

// The shortest text that reads back as the same double.
static std::string exactNumber(double value)
{
    char text[40];
    // Seventeen significant digits restore any finite double, so the loop ends with an exact text
    // at the latest there; 0.1 already stops at six digits as "0.1".
    for (int digits = 6; digits <= 17; ++digits) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        if (strtod(text, nullptr) == value)
            break;
    }
    return text;
}

DataField numberField(const char *name, double value)
{
    // Infinity and NaN have no JSON number, so they become an empty value: a blank CSV cell, and
    // null in JSON.
    return {name, isfinite(value) ? exactNumber(value) : "", DataField::Number};
}

DataField countField(const char *name, long long value)
{
    return {name, std::to_string(value), DataField::Number};
}

DataField textField(const char *name, const std::string &value)
{
    return {name, value, DataField::Text};
}

DataField listField(const char *name, const std::vector<long long> &values)
{
    std::string text;
    for (long long value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return {name, text, DataField::NumberList};
}

DataField numberListField(const char *name, const std::vector<double> &values)
{
    std::string text;
    // A list cannot hold an empty entry, as spaces alone part its numbers, so values that are not
    // finite are replaced to keep every position.
    for (double value : values)
        text += (text.empty() ? "" : " ") + exactNumber(isnan(value) ? 0.0 : fmax(-DBL_MAX, fmin(DBL_MAX, value)));
    return {name, text, DataField::NumberList};
}

static std::string csvCell(const std::string &text)
{
    // Only a comma, a quote or a line end forces quoting; inside, each quote is doubled, so a"b
    // becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void printCsvHeader(FILE *out, const DataRow &row)
{
    for (size_t i = 0; i < row.size(); ++i)
        fprintf(out, "%s%s", i ? "," : "", row[i].name.c_str());
    fputc('\n', out);
}

void printCsvRow(FILE *out, const DataRow &row)
{
    for (size_t i = 0; i < row.size(); ++i)
        fprintf(out, "%s%s", i ? "," : "", csvCell(row[i].value).c_str());
    fputc('\n', out);
}

std::string jsonString(const std::string &text)
{
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

void printJsonObject(FILE *out, const DataRow &row)
{
    fputc('{', out);
    for (size_t i = 0; i < row.size(); ++i) {
        const DataField &field = row[i];
        std::string value;
        switch (field.kind) {
        case DataField::Number:
            value = field.value.empty() ? "null" : field.value;
            break;
        case DataField::Text:
            value = jsonString(field.value);
            break;
        case DataField::NumberList:
            value = "[";
            // The spaces between the numbers become commas, so "1 2" prints as [1, 2] and an empty
            // list as [].
            for (char c : field.value)
                value += c == ' ' ? std::string(", ") : std::string(1, c);
            value += "]";
            break;
        }
        fprintf(out, "%s%s: %s", i ? ", " : "", jsonString(field.name).c_str(), value.c_str());
    }
    fputc('}', out);
}
