// A unit of collection that calls into partners.
int PlantedPartnersRoutine(int value);

int PlantedCollectionRoutine(int value)
{
    return PlantedPartnersRoutine(value) + 1;
}
