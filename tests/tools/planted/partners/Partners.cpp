// Doubles its argument: 3 gives 6, from which PlantedCollectionRoutine makes 7.
int PlantedPartnersRoutine(int value)
{
    return value * 2;
}
