#ifndef JANKEN_STATS_DATA_ROWS_H
#define JANKEN_STATS_DATA_ROWS_H

#include <stdio.h>

#include <string>
#include <vector>

// Rows of named fields that print as CSV or as JSON with the same names,
// so that the two formats cannot drift apart.
struct DataField {
    enum Kind { Number, Text, NumberList };
    std::string name;
    std::string value;  // a number's text, "" for none; a list's numbers space-separated
    Kind kind;
};

using DataRow = std::vector<DataField>;

DataField numberField(const char *name, double value);
DataField countField(const char *name, long long value);
DataField textField(const char *name, const std::string &value);
DataField listField(const char *name, const std::vector<long long> &values);
// Numbers each as short as reads back the same; in a list an infinity is
// the largest double of its sign, and NaN 0.
DataField numberListField(const char *name, const std::vector<double> &values);

void printCsvHeader(FILE *out, const DataRow &row);
void printCsvRow(FILE *out, const DataRow &row);
// One JSON object on one line, without a line end.
void printJsonObject(FILE *out, const DataRow &row);
std::string jsonString(const std::string &text);

#endif
