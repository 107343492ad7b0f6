// Closes a level's region of a vector layer (vector_layer_begin.h), after its
// kernel: the kernel's templates hold the level's attributes already, and
// are instantiated with them wherever the file calls them.
#undef PI_VECTOR_FUNCTION
#undef PI_VECTOR_INLINE
#undef PI_VECTOR_UNROLL
