class PluginComponent:
    def __init__(self):
        self.reloads = 0
        self.directories = []   # folders of the reloads, in order
        self.fail = False       # a test sets it to make the reload raise

    def readPluginList(self, directory):
        if self.fail:
            raise RuntimeError("plug-in list cannot be read")
        self.reloads += 1
        self.directories.append(directory)


plugins = PluginComponent()
