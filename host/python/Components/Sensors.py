"""Stand-in of the host's sensor registry. Tests set `sensors.temperatures` (degrees)."""


class Sensors:
    TYPE_TEMPERATURE = 0
    TYPE_FAN_RPM = 1

    def __init__(self):
        self.temperatures = []

    def getSensorsList(self, sensortype=None):
        if sensortype in (None, self.TYPE_TEMPERATURE):
            return list(range(len(self.temperatures)))
        return []

    def getSensorValue(self, sensorid):
        return self.temperatures[sensorid]


sensors = Sensors()
