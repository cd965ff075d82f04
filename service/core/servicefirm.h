#pragma once
// The masking service's firm: fixed in the program. The invoice's footer shows it, and the
// user is told to call or write to it where only the service can settle an order.

// The service firm's name, addresses, numbers and ids.
struct InvoiceFirm {
    const char* name;
    const char* street;
    const char* postalTown;
    const char* country;
    const char* phone;
    const char* email;
    const char* web;
    const char* businessId;
    const char* vatId;
};

inline const InvoiceFirm& ServiceFirm() {
    static const InvoiceFirm firm{
        "Velmaro Masking Services Ltd",
        "Harbour Lane 7 B",
        "00990 Northport",
        "Finland",
        "+358 9 555 0147",
        "service@velmaro.example.invalid",
        "www.velmaro.example.invalid",
        "0000000-0",
        "FI00000000",
    };
    return firm;
}
