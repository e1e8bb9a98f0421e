// ProgramEntry.cpp -- the program's entry function.
int main( int, char ** ) {
	return 0;
}
