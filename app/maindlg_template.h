#pragma once
// Template 102 of the main window, as a table.
#include "platform/dlgtemplate.h"

#include <span>

std::span<const DlgItemTemplate> MainTemplateItems();
