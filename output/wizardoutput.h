#pragma once
// Points the order wizard's document hooks (service/wizardoutput.h) at the output choice dialog
// and the receipt and invoice of this library.
void InstallWizardOutput();
