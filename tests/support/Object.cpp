// Compiled only into an object file: a file of this machine that is no program.
int orvanTestObject()
{
    return 1;
}
