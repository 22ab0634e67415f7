#pragma once
// Records of how stored layouts changed over time: type names that may stand for each other, and
// fields that were renamed. Classes register into them at start-up; the registry lives between
// InitializeConversionTables and CleanupConversionTables.

#include <cstring>
#include <map>
#include <set>
#include <utility>

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};
struct CStringPairLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = strcmp(a.first, b.first);
        return first != 0 ? first < 0 : strcmp(a.second, b.second) < 0;
    }
};

// Stored type name → a current type name that may replace it; names are static strings.
typedef std::multimap<const char*, const char*, CStringLess> TypeNameCompatibilityTable;
// (type name, current field name) → the old names stored data may use for that field.
typedef std::map<std::pair<const char*, const char*>, std::set<const char*, CStringLess>, CStringPairLess>
    FieldNameConversionTable;

void InitializeConversionTables();
void CleanupConversionTables();

// Every call adds a pair, also one that is already there.
void AddTypeNameCompatibility(const char* storedTypeName, const char* currentTypeName);
// Each old name is kept once per field.
void RegisterFieldNameConversion(const char* typeName, const char* oldFieldName, const char* currentFieldName);
// The pairs the persistent manager registers when it is created.
void RegisterBuiltinTypeNameCompatibility();
void ClearConversionTables();

// Null while the registry does not exist.
const TypeNameCompatibilityTable* GetTypeNameCompatibilityTable();
const FieldNameConversionTable* GetFieldNameConversionTable();
