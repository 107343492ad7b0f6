// The test data read from a file that is not there: the binary must end
// naming it (its test looks for the name).
#include "pi_text.h"

int main()
{
    return pi_text().empty() ? 1 : 0;
}
