// A plug-in library is its core library linked whole; this file only gives the
// module target a source of its own.
