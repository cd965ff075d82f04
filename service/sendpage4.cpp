#include "service/sendpage4.h"

CSendPropertyPage4::CSendPropertyPage4(CSendPropertySheet* sheet) : CSendPage(sheet, 4) {}
