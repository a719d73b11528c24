class PluginComponent:
    def __init__(self):
        self.reloads = 0

    def readPluginList(self, directory):
        self.reloads += 1


plugins = PluginComponent()
