# Fuzz target of the request decoder.
