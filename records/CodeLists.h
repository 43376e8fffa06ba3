#pragma once
// The Status and Sheen code lists: fixed data for the grid's drop-downs,
// in code order. Nothing checks record values against them.

#include <span>

struct CodeListRow {
    const char* code;
    const char* description;
};

std::span<const CodeListRow> statusCodes();
std::span<const CodeListRow> sheenCodes();
