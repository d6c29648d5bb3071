#include "app/vekPallwickDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CvekPallwickDoc, wxDocument);
