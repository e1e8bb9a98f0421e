// An empty translation unit for a library whose folder has no source yet.
