#include "service/sendpage6.h"

CCollectionPropertyPage6::CCollectionPropertyPage6(CSendPropertySheet* sheet) : CSendPage(sheet, 6) {}
