// An object that imports the library's sine: the import check must find it.
#include <cmath>

double callsin(double x);

double callsin(double x)
{
	return std::sin(x);
}
