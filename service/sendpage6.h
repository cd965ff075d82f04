#pragma once
// Page 6 of the order wizard: the payment of the run's orders.
#include "service/sendsheet.h"

class CCollectionPropertyPage6 : public CSendPage {
    Q_OBJECT
public:
    explicit CCollectionPropertyPage6(CSendPropertySheet* sheet);
};
