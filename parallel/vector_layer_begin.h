// Opens a level's region of a vector layer: the level's layer header includes
// this, then defines PI_VECTOR_FUNCTION, PI_VECTOR_INLINE and
// PI_VECTOR_UNROLL, how the layer's functions and those of the kernel written
// over it (lanes_generic.h, sweep_generic.h) are compiled on the level; the
// file of the level's instance includes vector_layer_end.h once the kernel
// is written out, which undefines them. One region at a time: a kernel
// written while another level's region is open would take that level's
// attributes.
#if defined(PI_VECTOR_FUNCTION) || defined(PI_VECTOR_INLINE) || defined(PI_VECTOR_UNROLL)
#error "a vector layer's region is open: its file has not included vector_layer_end.h"
#endif
