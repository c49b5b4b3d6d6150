# Fuzz target of the resource image reader.
