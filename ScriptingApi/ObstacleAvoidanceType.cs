namespace OrvunEngine
{
// How carefully an agent steers round the others: off, then the crowd's four avoidance settings
// with growing sampling.
public enum ObstacleAvoidanceType
{
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4
}
}
