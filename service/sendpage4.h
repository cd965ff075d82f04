#pragma once
// Page 4 of the order wizard: sending the order.
#include "service/sendsheet.h"

class CSendPropertyPage4 : public CSendPage {
    Q_OBJECT
public:
    explicit CSendPropertyPage4(CSendPropertySheet* sheet);
};
