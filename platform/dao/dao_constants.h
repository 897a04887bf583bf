#pragma once
// The numeric constants of the DAO classes: recordset types, open and execute options, edit
// modes, field exchange options and the locale text of a new database. Values are those of the
// DAO interfaces, so code written against them reads as it does on Windows.

#include "platform/win/wintypes.h"

// Recordset types (CDaoRecordset::Open, m_nDefaultType).
constexpr int dbOpenTable = 1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;
constexpr int dbOpenForwardOnly = 8;
// Open with the recordset's m_nDefaultType.
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;

// Options of CDaoRecordset::Open, CDaoDatabase::Execute and CDaoQueryDef::Execute. Only
// dbReadOnly (a recordset that cannot be updated) changes what the layer does; the others are
// accepted and have no further effect (every statement runs as if dbFailOnError were given:
// it either succeeds whole or raises CDaoException and changes nothing).
constexpr int dbDenyWrite = 1;
constexpr int dbDenyRead = 2;
constexpr int dbReadOnly = 4;
constexpr int dbAppendOnly = 8;
constexpr int dbInconsistent = 16;
constexpr int dbConsistent = 32;
constexpr int dbSQLPassThrough = 64;
constexpr int dbFailOnError = 128;
constexpr int dbForwardOnly = 256;
constexpr int dbSeeChanges = 512;

// CDaoRecordset::GetEditMode.
constexpr int dbEditNone = 0;
constexpr int dbEditInProgress = 1;
constexpr int dbEditAdd = 2;

// Bind options of the DFX_ functions: with the field cache on, the layer keeps the value of the
// field as it was read (the layer keeps none either way; the option is accepted as given).
constexpr DWORD AFX_DAO_DISABLE_FIELD_CACHE = 0;
constexpr DWORD AFX_DAO_ENABLE_FIELD_CACHE = 1;
// Characters a DFX_Text field reserves by default.
constexpr int AFX_DAO_TEXT_DEFAULT_SIZE = 255;

// Locale text of CDaoDatabase::Create. Append ";pwd=" and a password to create a password
// protected database.
inline constexpr const char16_t* dbLangGeneral = u";LANGID=0x0409;CP=1252;COUNTRY=0";
