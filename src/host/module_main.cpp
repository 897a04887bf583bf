// The shared library's own start and stop (see module.cpp).
